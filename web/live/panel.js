// The live link on the page: the address field, Connect, the connection
// state on the panel, the mapping file (shown, editable, or loaded from a
// file), what has no source, and the recording of a live session as a bench
// scenario. The page calls in at each update, for each log line and for
// each pointer event on the main panel (window.LivePanel.attach).
'use strict';

(function () {
  const { parseMapping, MappingError } = window.LiveMapping;
  const { Link, linkUrl } = window.LiveLink;

  function element(tag, props = {}, ...children) {
    const e = document.createElement(tag);
    Object.assign(e, props);
    e.append(...children);
    return e;
  }

  // Shortest text that reads back as the same double.
  const exact = (x) => (Object.is(x, -0) ? '0' : String(x));

  // A live session as a bench scenario: the values fed at each update (only
  // those that changed), the pointer as it went, the key events sent (as
  // comments) and a frame per update.
  class Recorder {
    constructor(names, note) {
      this.names = names; // token -> our name
      this.lines = [
        '# A live session recorded by the page: the values fed to the gauges at each',
        '# update, after interpolation, the pointer on the panel, and (as comments)',
        '# the key events sent, one frame per update. Replay it with',
        `#   gauge-bench run <this file> --panel ${note.panel} --scale ${note.scale}`,
        `# ${note.what}`,
      ];
      this.kept = new Map();
      this.frames = 0;
      this.pending = 0; // frames not yet written
      this.digests = note.digests ? [] : null;
    }
    flush() {
      if (this.pending) this.lines.push(this.pending === 1 ? 'frame' : `frame ${this.pending}`);
      this.pending = 0;
    }
    line(text) { this.flush(); this.lines.push(text); }
    values(pairs) {
      for (const [token, value] of pairs) {
        if (this.kept.has(token) && Object.is(this.kept.get(token), value)) continue;
        this.kept.set(token, value);
        this.line(`set ${this.names.get(token) || token} ${exact(value)}`);
      }
    }
    frame() { ++this.pending; ++this.frames; }
    text() { this.flush(); return this.lines.join('\n') + '\n'; }
  }

  function attach(page) {
    const box = document.getElementById('liveLink');
    if (!box) return null;
    const files = page.files();
    const shipped = new TextDecoder().decode(files['live/c172p.map']);
    const names = new Map(page.variables().map((v) => [v.token, v.name]));
    // The first name of each token (the list has aliases after).
    for (const v of [...page.variables()].reverse()) names.set(v.token, v.name);

    const address = element('input', { id: 'liveAddress', value: '127.0.0.1:8080', size: 22, spellcheck: false,
                                       title: 'host:port of FlightGear\'s web server (--httpd)' });
    const connect = element('button', { id: 'liveConnect', textContent: 'Connect' });
    const state = element('span', { id: 'liveState', textContent: 'off' });
    const record = element('button', { id: 'liveRecord', textContent: 'Record', disabled: true });
    const save = element('a', { id: 'liveSave', hidden: true, textContent: 'save the recording' });
    const replayFile = element('input', { id: 'liveReplayFile', type: 'file', accept: '.txt,text/plain' });
    const error = element('div', { id: 'liveError', role: 'alert', hidden: true });
    const mapping = element('textarea', { id: 'liveMapping', rows: 14, cols: 100, spellcheck: false, value: shipped });
    const mappingFile = element('input', { id: 'liveMappingFile', type: 'file', accept: '.map,.txt,text/plain' });
    const notes = element('ul', { id: 'liveNotes' });
    box.append(
      element('div', { className: 'bar' }, 'FlightGear ', address, connect, ' ', state, ' ', record, ' ', save,
              element('label', { className: 'file' }, 'Replay a recording… ', replayFile)),
      error,
      element('details', {}, element('summary', { textContent: 'Mapping file (c172p)' }),
              element('label', { className: 'file' }, 'Mapping file… ', mappingFile), element('br'), mapping),
      notes);

    let link = null, recorder = null, shownAt = 0, lastKey = '', updates = 0;

    function showNotes(m) {
      notes.textContent = '';
      for (const v of m.variables.filter((x) => x.standIn))
        notes.append(element('li', { textContent: `${v.name}: stand-in ${v.property} (${v.standIn})` }));
      for (const f of m.fixed)
        notes.append(element('li', { className: 'nosource', textContent: `${f.name}: ${f.value}, no source${f.why ? ` (${f.why})` : ''}` }));
    }

    function refuse(text) {
      error.textContent = text;
      error.hidden = false;
    }

    function start() {
      let m, url;
      try {
        m = parseMapping(mapping.value, page.variables());
      } catch (e) {
        if (!(e instanceof MappingError)) throw e;
        refuse(`The mapping file was not taken: ${e.message}. The link stays off.`);
        return false;
      }
      try {
        url = linkUrl(address.value);
      } catch (e) {
        refuse(`${e.message}. The link stays off.`);
        return false;
      }
      error.hidden = true;
      showNotes(m);
      // In a worker, so that a flood of messages never holds up the page.
      const options = { mapping: m, url, WebSocket: window.WebSocket, onChange: () => show(true) };
      link = window.LiveLink.startInWorker(options);
      if (!link) {
        link = new Link(options);
        link.start();
      }
      connect.textContent = 'Disconnect';
      record.disabled = false;
      return true;
    }

    function stop() {
      if (link) link.stop();
      link = null;
      stopRecording();
      connect.textContent = 'Connect';
      record.disabled = true;
      show(true);
    }

    function startRecording(options = {}) {
      page.restart(); // the modules fresh, as the bench starts them
      // The address stays out of it: it is used for the link alone.
      recorder = new Recorder(names, { scale: page.scale(), panel: page.panelName() === 'panel.cfg' ? 'package/panel.cfg' : page.panelName(),
                                       what: `recorded ${new Date().toISOString()}`, digests: !!options.digests });
      record.textContent = 'Stop recording';
      save.hidden = true;
    }

    function stopRecording() {
      if (!recorder) return null;
      const text = recorder.text();
      const r = recorder;
      recorder = null;
      record.textContent = 'Record';
      if (save.href) URL.revokeObjectURL(save.href);
      save.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
      save.download = 'live-session.txt';
      save.textContent = `save the recording (${r.frames} frames)`;
      save.hidden = false;
      return { text, frames: r.frames, digests: r.digests };
    }

    // The state on the panel: at most four times a second, at once on a change.
    function show(now) {
      const t = performance.now();
      if (!now && t - shownAt < 250) return;
      shownAt = t;
      const s = link ? link.status(t) : { state: 'off', dropped: {}, received: 0, age: null };
      const dropped = Object.entries(s.dropped).filter(([, n]) => n).map(([k, n]) => `${n} ${k}`).join(', ');
      let text = s.state;
      if (s.state === 'stale') text += `: the data is ${(s.age / 1000).toFixed(1)} s old, gauges held at their last values`;
      if (s.state === 'live') text += ` (${s.received} messages)`;
      if (dropped) text += `; dropped: ${dropped}`;
      if (text !== lastKey) { state.textContent = text; lastKey = text; }
      state.dataset.state = s.state;
      const canvasBox = document.getElementById('canvasBox');
      if (canvasBox) canvasBox.style.outline = s.state === 'stale' ? '3px dashed #d08020' : s.state === 'reconnecting' ? '3px dashed #c03030' : '';
    }

    connect.addEventListener('click', () => (link ? stop() : start()));
    record.addEventListener('click', () => (recorder ? stopRecording() : startRecording()));
    // A recording replayed on the page, at the scale its header names.
    const replayName = 'live/replay.txt';
    function replay(text) {
      const m = /--scale ([0-9.]+)/.exec(text.split('\n').slice(0, 8).join('\n'));
      page.replay(replayName, new TextEncoder().encode(text), m ? m[1] : '1');
    }
    replayFile.addEventListener('change', async () => {
      const f = replayFile.files[0];
      if (f) replay(await f.text());
    });
    mappingFile.addEventListener('change', async () => {
      const f = mappingFile.files[0];
      if (f) mapping.value = await f.text();
    });

    const api = {
      // Before each update of the main panel: our variables from the link.
      beforeUpdate() {
        if (!link) return;
        link.update();
        const pairs = link.values();
        for (const [token, value] of pairs) page.setVariable(token, value);
        if (recorder) recorder.values(pairs);
      },
      // After each update and its drawing.
      afterUpdate(image) {
        ++updates;
        if (recorder) {
          recorder.frame();
          if (recorder.digests) {
            const copy = new Uint8Array(image.data); // the core's memory moves on
            recorder.digests.push(crypto.subtle.digest('SHA-256', copy));
          }
        }
        show(false);
      },
      // A line of the main panel's log: a key event a gauge sent goes to
      // the simulator.
      logLine(line) {
        const m = / key event 0x([0-9A-Fa-f]+) value (-?\d+)/.exec(line);
        if (!m || !link) return;
        const key = parseInt(m[1], 16), value = Number(m[2]);
        const sent = link.keyEvent(key, value);
        if (recorder) recorder.line(`# key event 0x${m[1].toUpperCase()} value ${value}${sent ? ': ' + JSON.stringify(link.sent[link.sent.length - 1]) : ''}`);
      },
      // A pointer event on the main panel, in panel pixels.
      pointer(kind, x, y) {
        if (!recorder) return;
        recorder.line(kind === 'release' ? 'release' : `${kind} ${x} ${y}`);
      },
      connect: (where, text) => { if (where) address.value = where; if (text !== undefined) mapping.value = text; if (link) stop(); return start(); },
      disconnect: stop,
      status: () => (link ? link.status() : { state: 'off' }),
      inWorker: () => !!(link && link.worker),
      sent: () => (link ? link.sent.slice() : []),
      startRecording,
      stopRecording: async () => {
        const r = stopRecording();
        if (r && r.digests) {
          const all = await Promise.all(r.digests);
          r.digests = all.map((d) => [...new Uint8Array(d)].map((b) => b.toString(16).padStart(2, '0')).join(''));
        }
        return r;
      },
      error: () => (error.hidden ? '' : error.textContent),
      variables: () => page.variables(),
      replay,
      replayName,
      // The frames of a scenario as the bench core reads it.
      scenarioFrames: (text) => page.core().json('web_scenario', page.core().bytes(new TextEncoder().encode(text)), page.core().str('scenario.txt'))
        .filter((e) => ['frame', 'hold', 'ramp'].includes(e.kind)).reduce((n, e) => n + e.count, 0),
      updates: () => updates,
      // What the main panel's moving elements show (web_elements).
      elements: () => page.core().json('web_elements', page.main()),
      // What they show on a bench of the same panel fed `values`
      // ([[token, value]], over the main panel's other variables) for
      // `updates` updates, so that every needle has come to rest.
      reference(values, updates = 120) {
        const core = page.core(), id = page.panelBench();
        try {
          for (const v of page.variables()) core.x.web_set(id, v.token, core.x.web_get(page.main(), v.token));
          for (const [token, value] of values) core.x.web_set(id, token, value);
          for (let k = 0; k < updates; ++k) core.x.web_update(id);
          return core.json('web_elements', id);
        } finally {
          core.x.web_bench_delete(id);
        }
      },
    };
    return api;
  }

  window.LivePanel = { attach };
})();
