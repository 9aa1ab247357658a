// The page: the sample panel (or a person's own panel file, or one gauge)
// live on the bench core, driven by the mouse and the controls beside it.
// window.panelPage is what the browser tests and the benchmark drive.
'use strict';

(function () {
  const { Core, CoreRefusal, CoreFault, compileAll, unpackAssets } = window.GaugeCore;
  const $ = (id) => document.getElementById(id);
  const galleryBackground = [52, 58, 56];
  const liveRate = 18; // panel updates a second, as the simulator's panel
  const flightRate = 10; // frames a second of the preview flight, as its animation

  // Cursor shapes behind the simulator's cursor numbers.
  const cursors = { 1: 'n-resize', 2: 's-resize', 3: 'w-resize', 4: 'e-resize', 5: 'pointer', 6: 'crosshair', 7: 'grab' };

  let files, compiled, core;
  let variables = [];     // {name, token, meaning}
  let panelFiles = [], panelName; // the panel's files ({name, bytes}) and its panel file's name
  let panelWindows = [];           // the windows of the panel file, as the core read them
  let view = { kind: 'panel' }; // or {kind: 'window', window}, {kind: 'gauge', module, gauge}
  let scale = 1, scaleChoice = '1';
  let main = null, win57 = null; // {id, info, picture: ImageData, canvas}
  let logLines = [];
  let pointerDown = false;
  let flight = null;      // the core's player of the preview flight: its number
  let timer = null;
  let live = null;        // the live link to a simulator (web/live/panel.js)

  const rgba = (r, g, b) => (r | g << 8 | b << 16 | 255 << 24) >>> 0;

  // ---- benches ---------------------------------------------------------------

  // The window with ident 57, shown as its own panel when a gauge opens it:
  // its index among the file's windows, or -1.
  function window57(windows) { return windows.findIndex((w) => w.ident === '57'); }

  function newBench(canvas) {
    return { id: core.x.web_bench_new(), info: null, canvas };
  }

  // The panel's files handed to a core and its panel file read there; the
  // windows it has.
  function openPanel(c) {
    c.call('web_files_clear');
    for (const f of panelFiles) c.call('web_file', c.str(f.name), c.bytes(f.bytes));
    return c.json('web_panel_open', c.str(panelName)).windows;
  }

  function samplePanel() {
    panelFiles = [{ name: 'panel.cfg', bytes: files['panel.cfg'] }];
    panelName = 'panel.cfg';
  }

  // A window laid out by the bench's own layout, drawn by the core:
  // backgrounds, gauges, and boxes for gauges the page has no module of.
  function layOutPanel(b, window, atScale) {
    b.panel = core.json('web_panel', b.id, window, atScale);
    return b.panel;
  }

  function values() {
    const kept = {};
    if (main) for (const v of variables) kept[v.token] = core.x.web_get(main.id, v.token);
    return kept;
  }

  // Lays the view out afresh at the current scale; the variables keep their
  // values, the modules their state.
  function layOut() {
    const kept = values();
    for (const b of [main, win57]) if (b) core.x.web_bench_delete(b.id);
    main = newBench($('panel'));
    win57 = null;
    if (view.kind === 'panel' || view.kind === 'window') {
      panelWindows = openPanel(core);
      buildWindowList();
      layOutPanel(main, view.kind === 'window' ? view.window : 0, scale);
      const w = view.kind === 'panel' ? window57(panelWindows) : -1;
      if (w > 0) {
        win57 = newBench($('panel57'));
        layOutPanel(win57, w, scale);
        core.x.web_follow(main.id, win57.id); // window 57 sees the main panel's variables
      }
    } else {
      core.x.web_background(main.id, rgba(...galleryBackground));
      if (core.call('web_add', main.id, core.str(view.module), core.str(view.gauge), 0, 0, 0, 0, scale) < 0)
        throw new CoreRefusal(core.text());
    }
    for (const [token, value] of Object.entries(kept)) setVariable(+token, value);
    for (const b of [main, win57]) if (b) b.info = core.json('web_info', b.id);
    closedByHand = 0;
    buildControls();
    draw();
  }

  function restart() {
    pointerDown = false;
    main = win57 = null;
    core = new Core(compiled, files);
    logLines = [];
    $('log').textContent = '';
    layOut();
  }

  // A fault of the core: shown, and a fresh core started with the same view;
  // should that fault too, with the sample panel at 1x.
  function guarded(action) {
    try {
      return action();
    } catch (e) {
      if (!(e instanceof CoreFault)) throw e;
      status('The bench stopped: ' + e.message + ' (started afresh)');
      try {
        restart();
      } catch (again) {
        if (!(again instanceof CoreFault)) throw again;
        view = { kind: 'panel' };
        samplePanel();
        $('view').value = 'panel';
        chooseScale('1');
        restart();
      }
    }
  }

  // ---- the simulator's side ------------------------------------------------------

  function setVariable(token, value) {
    for (const b of [main, win57]) if (b) core.x.web_set(b.id, token, value);
  }

  // One panel update, window 57's with it.
  function update() { core.x.web_update(main.id); }

  // ---- drawing ---------------------------------------------------------------------

  function drawBench(b) {
    const p = core.x.web_render(b.id), w = core.x.web_width(b.id), h = core.x.web_height(b.id);
    if (b.canvas.width !== w || b.canvas.height !== h) { b.canvas.width = w; b.canvas.height = h; }
    // A window with no area draws nothing.
    if (!w || !h) { b.image = { data: new Uint8ClampedArray(0), width: w, height: h }; return; }
    // The picture straight from the core's memory, not copied; the view is
    // good until the memory next grows.
    b.image = new ImageData(new Uint8ClampedArray(core.x.memory.buffer, p, w * h * 4), w, h);
    const ctx = b.canvas.getContext('2d');
    ctx.putImageData(b.image, 0, 0);
  }

  function drawOverlay() {
    const c = $('areas');
    c.width = main.canvas.width;
    c.height = main.canvas.height;
    const ctx = c.getContext('2d');
    if (!$('overlay').checked) return;
    ctx.lineWidth = 1;
    for (const g of main.info.gauges)
      for (const a of g.areas) {
        ctx.fillStyle = a.flags & 0x00800000 ? 'rgba(80,160,255,0.25)' : a.flags & 0x00200000 ? 'rgba(255,200,60,0.25)' : 'rgba(90,255,120,0.25)';
        ctx.strokeStyle = '#fff';
        ctx.fillRect(g.x + a.x, g.y + a.y, a.width, a.height);
        ctx.strokeRect(g.x + a.x + 0.5, g.y + a.y + 0.5, a.width - 1, a.height - 1);
      }
  }

  function draw() {
    drawBench(main);
    drawOverlay();
    const open = win57 && main.info && isOpen(57);
    $('window57').hidden = !open;
    if (open) drawBench(win57);
    refreshLog();
    refreshControls();
  }

  // The gauges toggle windows from their mouse areas: looked up after presses.
  // A window is open after an odd number of toggles, from either panel or
  // its own close button.
  let infoStale = false, closedByHand = 0;
  function toggles(window) {
    if (infoStale) for (const b of [main, win57]) if (b) b.info = core.json('web_info', b.id);
    infoStale = false;
    return (main.info.toggles[window] || 0) + (win57 ? win57.info.toggles[window] || 0 : 0) + closedByHand;
  }
  function isOpen(window) { return toggles(window) % 2 === 1; }

  // ---- the log -----------------------------------------------------------------------

  function refreshLog() {
    const fresh = [];
    for (const b of [main, win57]) {
      if (!b) continue;
      b.logFrom = core.call('web_log', b.id, b.logFrom || 0);
      for (const line of core.text().split('\n'))
        if (/key event|panel window/.test(line)) {
          fresh.push(b === main ? line : 'window 57: ' + line);
          if (live && b === main) live.logLine(line);
        }
    }
    if (!fresh.length) return;
    logLines.push(...fresh);
    const log = $('log');
    log.textContent = logLines.slice(-400).join('\n');
    log.scrollTop = log.scrollHeight;
  }

  // ---- controls --------------------------------------------------------------------

  function buildControls() {
    const tokens = new Set(), keys = new Set();
    for (const b of [main, win57])
      if (b) for (const g of b.info.gauges) { g.tokens.forEach((t) => tokens.add(t)); g.failures.forEach((k) => keys.add(k)); }
    tokens.delete(10); // the panel lights have their own switch
    const box = $('variables');
    box.textContent = '';
    for (const t of [...tokens].sort((a, b) => a - b)) {
      const v = variables.find((x) => x.token === t) || { name: `token ${t}`, token: t, meaning: '' };
      const label = document.createElement('label');
      label.title = `token ${t}`;
      const input = document.createElement('input');
      input.type = 'number';
      input.step = 'any';
      input.dataset.token = t;
      input.addEventListener('change', () => guarded(() => { setVariable(t, +input.value); if (!timer) { draw(); } }));
      label.append(v.name, input);
      const meaning = document.createElement('small');
      meaning.textContent = v.meaning;
      box.append(label, meaning);
    }
    const fails = $('failures');
    fails.textContent = '';
    for (const k of [...keys].sort((a, b) => a - b)) {
      const label = document.createElement('label');
      const input = document.createElement('input');
      input.type = 'checkbox';
      input.dataset.key = k;
      input.addEventListener('change', () => guarded(() => {
        for (const b of [main, win57]) if (b) core.x.web_fail(b.id, k, input.checked ? 1 : 0);
        draw();
      }));
      label.append(input, ` failure ${k}`);
      fails.append(label, document.createElement('br'));
    }
  }

  function refreshControls() {
    for (const input of $('variables').querySelectorAll('input')) {
      if (document.activeElement === input) continue;
      const v = core.x.web_get(main.id, +input.dataset.token);
      input.value = Number.isFinite(v) ? +v.toPrecision(8) : '';
    }
    $('lights').checked = core.x.web_get(main.id, 10) !== 0;
  }

  // ---- the pointer ------------------------------------------------------------------

  function pointOf(e, canvas) {
    const r = canvas.getBoundingClientRect();
    return [Math.floor((e.clientX - r.left) * canvas.width / r.width), Math.floor((e.clientY - r.top) * canvas.height / r.height)];
  }

  // Pointer events carry fractional positions (mouse events whole CSS
  // pixels), so a point lands on the same panel pixel at any page offset; the
  // canvas captures the pointer from a press on, so a drag follows it off the
  // gauge and off the panel.
  function wirePointer(which) {
    const canvas = which === 'main' ? $('panel') : $('panel57');
    const bench = () => (which === 'main' ? main : win57);
    canvas.addEventListener('pointerdown', (e) => guarded(() => {
      if (e.button !== 0 || !bench()) return;
      e.preventDefault();
      canvas.setPointerCapture(e.pointerId);
      const [x, y] = pointOf(e, canvas);
      core.x.web_press(bench().id, x, y);
      if (live && which === 'main') live.pointer('press', x, y);
      pointerDown = bench();
      infoStale = true;
      draw();
    }));
    canvas.addEventListener('pointermove', (e) => guarded(() => {
      if (!bench()) return;
      const [x, y] = pointOf(e, canvas);
      if (pointerDown === bench()) {
        core.x.web_move(bench().id, x, y);
        if (live && which === 'main') live.pointer('move', x, y);
        if (!timer) draw();
      }
      canvas.style.cursor = cursors[core.x.web_cursor(bench().id, x, y)] || 'default';
    }));
    const up = (e) => guarded(() => {
      if (e.button !== 0 || pointerDown !== bench()) return;
      core.x.web_release(bench().id);
      if (live && which === 'main') live.pointer('release');
      pointerDown = false;
      draw();
    });
    canvas.addEventListener('pointerup', up);
    canvas.addEventListener('pointercancel', up);
  }

  // ---- running ------------------------------------------------------------------------

  function stopTimer() { if (timer) clearInterval(timer); timer = null; }

  function startLive() {
    stopTimer();
    if (!$('live').checked) return;
    timer = setInterval(() => guarded(() => {
      if (live) live.beforeUpdate();
      update();
      draw();
      if (live) live.afterUpdate(main.image);
    }), 1000 / liveRate);
  }

  // The preview flight, played by the bench's own player in the core: each
  // step carries out the events up to the next captured frame.
  function flightStep() {
    if (!flight) startFlight();
    if (core.x.web_player_step(flight)) {
      infoStale = true;
      draw();
      $('flightPosition').textContent = `frame ${core.x.web_player_frames(flight)} of ${core.x.web_player_total(flight)}, line ${core.x.web_player_line(flight)}`;
      return true;
    }
    $('flightPosition').textContent = `end of the flight (${core.x.web_player_frames(flight)} frames)`;
    core.x.web_player_delete(flight);
    flight = null;
    return false;
  }

  // The preview flight, or another scenario of the page's files (a live
  // session recorded, replayed at its own scale).
  function startFlight(name = 'preview-flight.txt', atScale = '2') {
    stopTimer();
    view = { kind: 'panel' };
    samplePanel();
    $('view').value = 'panel';
    chooseScale(atScale);
    restart();
    flight = core.call('web_player_new', main.id, core.bytes(files[name]), core.str(name));
  }

  function play(name, atScale, rate = flightRate) {
    stopTimer();
    if (!flight || name) startFlight(name, atScale);
    timer = setInterval(() => guarded(() => { if (!flightStep()) { stopTimer(); startLive(); } }), 1000 / rate);
  }

  // ---- scale and view -------------------------------------------------------------

  function fitScale() {
    const w = main && main.panel ? main.panel.width / scale : 650, h = main && main.panel ? main.panel.height / scale : 260;
    const room = $('stage').clientWidth - 8, roomHeight = window.innerHeight - 160;
    return Math.max(0.1, Math.min(16, Math.min(room / w, roomHeight / h)));
  }

  function chooseScale(choice) {
    scaleChoice = choice;
    $('scale').value = choice;
    $('customScale').hidden = choice !== 'custom';
    scale = choice === 'fit' ? fitScale() : choice === 'custom' ? Math.max(0.1, Math.min(16, +$('customScale').value || 1)) : +choice;
  }

  function buildViewList() {
    const list = $('view');
    list.textContent = '';
    list.append(new Option('the panel', 'panel'));
    const probe = core.x.web_bench_new();
    for (const module of Object.keys(compiled.modules).sort()) {
      core.call('web_gauge_names', probe, core.str(module));
      for (const gauge of core.text().split('\n').filter(Boolean))
        list.append(new Option(`${module}!${gauge} alone`, `${module}!${gauge}`));
    }
    core.x.web_bench_delete(probe);
  }

  // Every window of the panel file but the first (the panel itself) as a
  // view of its own: windows, virtual cockpit sections.
  function buildWindowList() {
    const list = $('view');
    for (const o of [...list.options]) if (o.value.startsWith('window:')) o.remove();
    let after = list.options[0];
    panelWindows.forEach((w, k) => {
      if (k === 0) return;
      const o = new Option(`[${w.section}]${w.title ? ' ' + w.title : ''}`, `window:${k}`);
      after.after(o);
      after = o;
    });
    list.value = view.kind === 'window' ? `window:${view.window}` : view.kind === 'panel' ? 'panel' : `${view.module}!${view.gauge}`;
  }

  function chooseView(value) {
    flight = null;
    if (value === 'panel') view = { kind: 'panel' };
    else if (value.startsWith('window:')) view = { kind: 'window', window: +value.slice(7) };
    else { const [module, gauge] = value.split('!'); view = { kind: 'gauge', module, gauge }; }
    $('view').value = value;
    guarded(layOut);
  }

  // ---- a person's panel files ------------------------------------------------------

  // The files a person gave ({name, bytes}): the panel file among them
  // (panel.cfg, else the first .cfg) read and every window laid out first in
  // a throwaway core, where the bench's refusal of a bad file ends that
  // core's run; the live core only lays out what the throwaway one took.
  function loadPanelFiles(list) {
    const shown = $('panelError');
    const cfg = list.find((f) => /^panel\.cfg$/i.test(f.name)) || list.find((f) => /\.(cfg|txt)$/i.test(f.name));
    const named = list.map((f) => f.name).join(', ');
    if (!cfg) {
      shown.textContent = `${named}: no panel file (.cfg) among them`;
      shown.hidden = false;
      return false;
    }
    const probe = new Core(compiled, files);
    const kept = [panelFiles, panelName];
    try {
      [panelFiles, panelName] = [list, cfg.name];
      const windows = openPanel(probe);
      windows.forEach((w, k) => {
        const b = probe.x.web_bench_new();
        probe.json('web_panel', b, k, scale);
        probe.x.web_update(b);
        probe.x.web_render(b);
      });
    } catch (e) {
      [panelFiles, panelName] = kept;
      if (!(e instanceof CoreRefusal || e instanceof CoreFault)) throw e;
      const context = e instanceof CoreFault ? probe.text() : '';
      shown.textContent = `${cfg.name} was not loaded: ${context.endsWith(': ') ? context : ''}${e.message}`;
      shown.hidden = false;
      return false;
    }
    shown.hidden = true;
    flight = null;
    $('flightPosition').textContent = '';
    view = { kind: 'panel' };
    $('view').value = 'panel';
    guarded(layOut);
    return true;
  }

  function loadPanel(text, name) { return loadPanelFiles([{ name, bytes: new TextEncoder().encode(text) }]); }

  async function loadFileList(fileList) {
    const list = await Promise.all([...fileList].map(async (f) => ({ name: f.name, bytes: new Uint8Array(await f.arrayBuffer()) })));
    if (list.length) loadPanelFiles(list);
  }

  function status(text) { $('status').textContent = text; }

  // ---- start ----------------------------------------------------------------------------

  async function start() {
    const opened = performance.now();
    try {
      files = await unpackAssets(window.GAUGE_ASSETS);
      compiled = await compileAll(files);
    } catch (e) {
      $('refused').hidden = false;
      status('Not started: ' + e.message);
      throw e;
    }
    core = new Core(compiled, files);
    core.call('web_variables');
    variables = JSON.parse(core.text());
    samplePanel();
    buildViewList();
    chooseScale('1');
    layOut();
    if (window.LivePanel)
      live = window.LivePanel.attach({ files: () => files, variables: () => variables, setVariable, scale: () => scale,
                                       restart: () => guarded(restart), core: () => core, main: () => main.id,
                                       panelName: () => panelName,
                                       // A recording replayed on the page, as the preview flight.
                                       replay: (name, bytes, atScale) => { files[name] = bytes; guarded(() => play(name, atScale, liveRate)); },
                                       // A bench laid out as the main panel, for comparisons.
                                       panelBench: () => { const b = newBench(null); layOutPanel(b, 0, scale); return b.id; } });
    // performance.now() counts from the start of the navigation.
    window.panelPage.firstFrameAt = performance.now();
    window.panelPage.firstFrameMs = performance.now() - opened;
    status(`Sample panel: ${Object.keys(compiled.modules).length} modules in WebAssembly, first frame after ${Math.round(window.panelPage.firstFrameMs)} ms`);

    wirePointer('main');
    wirePointer('w57');
    $('view').addEventListener('change', () => chooseView($('view').value));
    $('scale').addEventListener('change', () => { chooseScale($('scale').value); guarded(layOut); });
    $('customScale').addEventListener('change', () => { chooseScale('custom'); guarded(layOut); });
    $('overlay').addEventListener('change', () => drawOverlay());
    $('lights').addEventListener('change', () => guarded(() => { setVariable(10, $('lights').checked ? 1 : 0); draw(); }));
    $('play').addEventListener('click', () => guarded(() => play()));
    $('pause').addEventListener('click', () => { stopTimer(); });
    $('step').addEventListener('click', () => guarded(() => { stopTimer(); if (!flightStep()) startLive(); }));
    $('live').addEventListener('change', () => { if (!flight) startLive(); });
    $('close57').addEventListener('click', () => guarded(() => { if (isOpen(57)) ++closedByHand; draw(); }));
    $('panelFile').addEventListener('change', () => loadFileList($('panelFile').files));
    document.addEventListener('dragover', (e) => { e.preventDefault(); document.body.classList.add('dragging'); });
    document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
    document.addEventListener('drop', (e) => {
      e.preventDefault();
      document.body.classList.remove('dragging');
      loadFileList(e.dataTransfer.files);
    });
    window.addEventListener('resize', () => { if (scaleChoice === 'fit') { chooseScale('fit'); guarded(layOut); } });
    if (!/[?&]paused\b/.test(location.search)) startLive();
    document.body.dataset.ready = '1';
  }

  // What the tests and the benchmark drive; everything a person does goes
  // through the same functions.
  window.panelPage = {
    restart: () => { stopTimer(); flight = null; restart(); },
    pause: stopTimer,
    showPanel: (s) => { stopTimer(); flight = null; view = { kind: 'panel' }; chooseScale(String(s)); restart(); },
    showGauge: (module, gauge, s) => { stopTimer(); flight = null; view = { kind: 'gauge', module, gauge }; chooseScale(String(s)); restart(); },
    set: (token, value) => { setVariable(token, value); },
    lights: (on) => setVariable(10, on ? 1 : 0),
    fail: (key, on) => core.x.web_fail(main.id, key, on ? 1 : 0),
    step: () => { update(); draw(); },
    loadPanel,
    loadPanelFiles,
    showWindow: (k, s) => { stopTimer(); flight = null; view = { kind: 'window', window: k }; chooseScale(String(s)); restart(); },
    windows: () => panelWindows,
    info: () => core.json('web_info', main.id),
    scenario: (name) => core.json('web_scenario', core.bytes(files[name]), core.str(name)),
    flightStep: () => flightStep(),
    startFlight: (name, atScale) => { startFlight(name, atScale); },
    // SHA-256 of the last frame's RGBA bytes, hexadecimal.
    digest: async () => {
      if (main.image.data.byteLength === 0) drawBench(main); // the memory has grown since
      const bytes = new Uint8Array(main.image.data);
      const d = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
      return [...d].map((b) => b.toString(16).padStart(2, '0')).join('');
    },
    size: () => [main.canvas.width, main.canvas.height],
    fullLog: () => { core.call('web_log', main.id, 0); return core.text(); },
    // Panel updates and draws as fast as they go, for the benchmark.
    run: (frames, flying) => {
      stopTimer();
      const t0 = performance.now();
      for (let k = 0; k < frames; ++k) {
        if (flying) flying(k, setVariable);
        update();
        drawBench(main);
      }
      return performance.now() - t0;
    },
    live: () => live,
    firstFrameMs: 0,
  };

  start();
})();
