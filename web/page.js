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
  // The scale in CSS pixels; the bench draws at scale × devicePixelRatio, one
  // panel pixel on each of the screen's own pixels.
  let scale = 1, scaleChoice = 'fit', ratio = window.devicePixelRatio || 1;
  const deviceScale = () => scale * ratio;
  // The panel alone (index.html#view=panel): no controls, no window 57 of
  // its own beside it.
  let panelOnly = false;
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
    retire();
    // A flight under way plays on the bench that goes: it stops, and a
    // panel that was flying goes on live.
    if (flight) {
      const flying = timer !== null;
      flight = null;
      stopTimer();
      $('flightPosition').textContent = 'The flight stopped: the panel was laid out afresh.';
      if (flying) startLive();
    }
    for (const b of [main, win57]) if (b) core.x.web_bench_delete(b.id);
    main = newBench($('panel'));
    win57 = null;
    if (view.kind === 'panel' || view.kind === 'window') {
      panelWindows = openPanel(core);
      buildWindowList();
      layOutPanel(main, view.kind === 'window' ? view.window : 0, deviceScale());
      const w = view.kind === 'panel' && !panelOnly ? window57(panelWindows) : -1;
      if (w > 0) {
        win57 = newBench($('panel57'));
        layOutPanel(win57, w, deviceScale());
        core.x.web_follow(main.id, win57.id); // window 57 sees the main panel's variables
      }
    } else {
      core.x.web_background(main.id, rgba(...galleryBackground));
      if (core.call('web_add', main.id, core.str(view.module), core.str(view.gauge), 0, 0, 0, 0, deviceScale()) < 0)
        throw new CoreRefusal(core.text());
    }
    for (const [token, value] of Object.entries(kept)) setVariable(+token, value);
    for (const b of [main, win57]) if (b) b.info = core.json('web_info', b.id);
    // The size at scale 1, for fitting.
    const shown = main.panel || main.info.gauges[0];
    main.unit = [shown.width / deviceScale(), shown.height / deviceScale()];
    closedByHand = 0;
    buildControls();
    draw();
    if (started) status(shownNow());
  }

  // What the status line says is on show.
  let started = false;
  function shownNow() {
    const modules = `${Object.keys(compiled.modules).length} modules in WebAssembly`;
    if (view.kind === 'gauge') return `${view.module}!${view.gauge} alone · ${modules}`;
    const w = view.kind === 'window' ? panelWindows[view.window] : null;
    const windowName = w ? ` [${w.section}]${w.title ? ' ' + w.title : ''}` : '';
    return `${isSample() ? 'Sample panel' : panelName}${windowName} · ${modules}`;
  }

  function isSample() { return panelFiles.length === 1 && panelFiles[0].bytes === files['panel.cfg']; }

  function restart() {
    pointerDown = false;
    activePointer = null;
    if (core && !core.dead) retire();
    main = win57 = null;
    core = new Core(compiled, files);
    layOut();
  }

  // A fault of the core: shown, and a fresh core started with the same view;
  // should that fault too, with the sample panel at 1x.
  function guarded(action) {
    try {
      return action();
    } catch (e) {
      if (!(e instanceof CoreFault)) throw e;
      const message = 'The bench stopped: ' + e.message + ' (started afresh)';
      try {
        restart();
        status(message);
      } catch (again) {
        if (!(again instanceof CoreFault)) throw again;
        view = { kind: 'panel' };
        samplePanel();
        $('view').value = 'panel';
        chooseScale('1');
        restart();
        status(message);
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
    if (b.canvas.width !== w || b.canvas.height !== h || b.ratio !== ratio) {
      b.canvas.width = w;
      b.canvas.height = h;
      b.ratio = ratio;
      b.canvas.style.width = `${w / ratio}px`;
      b.canvas.style.height = `${h / ratio}px`;
    }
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
    c.style.width = main.canvas.style.width;
    c.style.height = main.canvas.style.height;
    const ctx = c.getContext('2d');
    $('key').hidden = !$('overlay').checked;
    if (!$('overlay').checked) return;
    ctx.lineWidth = 1;
    // The colours of the key beside the panel (#key in page.css).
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

  // The bench numbers its log's lines by its own updates, and each new
  // layout is a new bench: the log counts the page's updates from its start.
  let updatesBefore = 0;
  function retire() { if (main) updatesBefore += core.x.web_frame(main.id); }
  const numbered = (line) => line.replace(/^(window 57: )?frame (\d+)/, (all, w, n) => `${w || ''}update ${updatesBefore + +n}`);

  function refreshLog() {
    const fresh = [];
    for (const b of [main, win57]) {
      if (!b) continue;
      b.logFrom = core.call('web_log', b.id, b.logFrom || 0);
      for (const line of core.text().split('\n'))
        if (/key event|panel window/.test(line)) {
          fresh.push(numbered(b === main ? line : 'window 57: ' + line));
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

  // What each variable reads on the gauges' faces: the unit, the range the
  // face shows and the conversion from the simulator's raw value, with the
  // gauges' own factors. A gauge with two faces shows them as the states of an
  // icon (its module and the icon's bitmap in state 0); `faces` then gives
  // the reading of each state, the first the face it opens with.
  // `note` stands for the range where the values are names, not amounts.
  const linear = (unit, min, max, factor, offset = 0, step = 'any', note = '') =>
    ({ unit, min, max, step, note, read: (v) => v * factor + offset, raw: (u) => (u - offset) / factor });
  const rankine = 0.555861, kgfPerPsf = 0.0004882, celsius = -273.15;
  const lever = linear('% of travel', 0, 100, 100 / 16384);
  const onOff = linear('', 0, 1, 1, 0, 1, '0 off, 1 on');
  const readings = {
    61:  { face: ['ORV_Q7_Velocity', 0x1100], faces: [linear('km/h', 0, 450, 1.852), linear('kn', 0, 225, 1)] },
    65:  { face: ['ORV_ClimbRate', 0x1100], faces: [linear('m/s', -10, 10, 1 / 256), linear('ft/min', -2000, 2000, 200 * 1.016 / 256)] },
    // The altimeter converts when its face's unit is not the simulator's
    // (token 335: 2 metres, anything else feet).
    74:  { face: ['ORV_BaroHeight', 0x3000],
           faces: [(metres) => linear('m', 0, 10000, metres ? 1 : 0.3048), (metres) => linear('ft', 0, 32000, metres ? 3.28084 : 1)] },
    76:  { reading: linear('mm Hg', 710, 810, 25.4) },
    81:  { reading: linear('°', 0, 360, 1) },
    128: { reading: lever },
    130: { reading: lever },
    132: { reading: linear('', 0, 4, 1, 0, 1, 'not shown') },
    141: { reading: onOff },
    335: { reading: linear('', 0, 2, 1, 0, 1, '2 metres, else feet') },
    390: { reading: linear('rpm', 0, 10000, 1) },
    399: { reading: onOff },
    400: { reading: onOff },
    401: { reading: linear('', 0, 1, 1, 0, 'any', '0 off, 1 engaged') },
    416: { reading: linear('°C', 0, 125, rankine, celsius) },
    417: { reading: linear('°C', 0, 120, rankine, celsius) },
    418: { reading: linear('kg/cm²', 0, 15, kgfPerPsf) },
    425: { reading: linear('kg/cm²', 0, 0.8, kgfPerPsf) },
  };

  // The reading of a variable on the face on show; a variable no face reads
  // in units of its own is shown raw.
  function readingOf(token) {
    const r = readings[token];
    if (!r) return linear('', -1e6, 1e6, 1);
    if (r.reading) return r.reading;
    const gauge = main.info.gauges.findIndex((g) => g.module === r.face[0]);
    const state = gauge >= 0 ? core.x.web_icon_state(main.id, gauge, r.face[1]) : 0;
    const face = r.faces[state === 1 ? 1 : 0];
    return typeof face === 'function' ? face(core.x.web_get(main.id, 335) === 2) : face;
  }

  // The gauges by what they show, for naming the failures by what they affect.
  const gaugeNames = {
    'ORV_Q7_Velocity': 'airspeed indicator', 'ORV_BaroHeight': 'altimeter', 'ORV_ClimbRate': 'vertical speed indicator',
    'ORV_HeadingCard!Compass_ZP-4': 'compass', 'ORV_HeadingCard!ZP-4_Indicator': 'course deviation indicator',
    'ORV_Tachometer': 'tachometer', 'ORV_RadiatorDial': 'radiator water temperature', 'ORV_MotorTriple': 'oil and fuel gauge',
    'ORV_AirCrank': 'starter', 'ORV_Q7_PowerLever': 'throttle quadrant', 'ORV_IgnitionSwitch': 'magneto switch',
    'Intake.Warm': 'carburettor heat switch',
  };
  const gaugeName = (g) => gaugeNames[g.label] || gaugeNames[g.module] || g.label;

  // A number a person typed, or null for an empty or unreadable field.
  function typed(input) {
    const text = input.value.trim();
    if (input.validity && input.validity.badInput) return null;
    const v = text === '' ? NaN : Number(text);
    return Number.isFinite(v) ? v : null;
  }

  const shortly = (v) => (Number.isFinite(v) ? +v.toPrecision(6) : v);

  function buildControls() {
    const tokens = new Set(), keys = new Map();
    for (const b of [main, win57])
      if (b) for (const g of b.info.gauges) {
        g.tokens.forEach((t) => tokens.add(t));
        for (const k of g.failures) { if (!keys.has(k)) keys.set(k, new Set()); keys.get(k).add(gaugeName(g)); }
      }
    tokens.delete(10); // the panel lights have their own switch
    tokens.delete(0);  // bound to no variable
    const box = $('variables');
    box.textContent = '';
    for (const t of [...tokens].sort((a, b) => a - b)) {
      const v = variables.find((x) => x.token === t) || { name: `token ${t}`, token: t, meaning: '' };
      const row = document.createElement('div');
      row.className = 'variable';
      row.dataset.token = t;
      row.innerHTML = `<label class="name"></label><span class="unit-range"></span><input type="range" class="slider">
        <div class="reading"><input type="number" step="any" class="shown"><span class="unit"></span>
        <label class="raw">raw <input type="number" step="any" class="rawValue"></label></div>
        <small class="meaning"></small><small class="refusal" role="alert" hidden></small>`;
      const [slider, shown, raw] = ['.slider', '.shown', '.rawValue'].map((q) => row.querySelector(q));
      const id = `variable-${t}`;
      shown.id = id;
      row.querySelector('.name').htmlFor = id;
      row.querySelector('.name').textContent = v.name;
      row.querySelector('.meaning').textContent = `${v.meaning} (token ${t})`;
      slider.setAttribute('aria-label', `${v.name}, on its scale`);
      raw.setAttribute('aria-label', `${v.name}, the simulator's value`);
      const refusal = row.querySelector('.refusal');
      const apply = (value) => guarded(() => { refusal.hidden = true; setVariable(t, value); if (!timer) draw(); else refreshControl(row); });
      // A field left empty or holding no number is refused: the variable keeps
      // its value, the field says so and shows that value again.
      const take = (input, toRaw) => {
        const u = typed(input);
        if (u === null) {
          refusal.textContent = `"${input.value}" is no number: ${v.name} stays ${shortly(core.x.web_get(main.id, t))}`;
          refusal.hidden = false;
          input.classList.add('refused');
          refreshControl(row, true);
          return;
        }
        input.classList.remove('refused');
        apply(toRaw(u));
      };
      shown.addEventListener('change', () => take(shown, (u) => readingOf(t).raw(u)));
      raw.addEventListener('change', () => take(raw, (u) => u));
      slider.addEventListener('input', () => apply(readingOf(t).raw(+slider.value)));
      box.append(row);
    }
    const fails = $('failures');
    fails.textContent = '';
    for (const k of [...keys.keys()].sort((a, b) => a - b)) {
      const label = document.createElement('label');
      const input = document.createElement('input');
      input.type = 'checkbox';
      input.dataset.key = k;
      input.addEventListener('change', () => guarded(() => {
        for (const b of [main, win57]) if (b) core.x.web_fail(b.id, k, input.checked ? 1 : 0);
        draw();
      }));
      label.append(input, ` ${[...keys.get(k)].join(' and ')} fails (failure ${k})`);
      fails.append(label);
    }
  }

  // One variable's fields from the core's value, in the unit of the face on
  // show; a field being typed in is left alone unless `all`.
  function refreshControl(row, all = false) {
    const t = +row.dataset.token;
    const v = core.x.web_get(main.id, t);
    const r = readingOf(t);
    const [slider, shown, raw] = ['.slider', '.shown', '.rawValue'].map((q) => row.querySelector(q));
    if (row.unit !== r.unit) {
      row.unit = r.unit;
      row.querySelector('.unit').textContent = r.unit;
      row.querySelector('.unit-range').textContent = !readings[t] ? '' : r.note || `${shortly(r.min)} to ${shortly(r.max)} ${r.unit}`;
      slider.min = r.min;
      slider.max = r.max;
      slider.step = r.step;
      slider.hidden = !readings[t];
    }
    const u = r.read(v);
    if (all || document.activeElement !== shown) shown.value = Number.isFinite(u) ? shortly(u) : '';
    if (all || document.activeElement !== raw) raw.value = Number.isFinite(v) ? +v.toPrecision(8) : '';
    if (!slider.matches(':active') && Number.isFinite(u)) slider.value = u;
  }

  function refreshControls() {
    if (panelOnly) return;
    for (const row of $('variables').children) refreshControl(row);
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
  // gauge and off the panel. Mouse, touch and pen alike: the first pointer
  // down drives the panel, others are left alone; its release, its cancelling
  // or its lost capture lets go. The canvas takes touches for itself
  // (touch-action: none), so the browser does not scroll instead and cancel
  // the drag, nor offer a menu on a long press.
  let activePointer = null, pressedAt = 0;
  function wirePointer(which) {
    const canvas = which === 'main' ? $('panel') : $('panel57');
    const bench = () => (which === 'main' ? main : win57);
    canvas.addEventListener('pointerdown', (e) => guarded(() => {
      if (e.button !== 0 || !bench()) return;
      // Another pointer's press during a drag is left alone; the same
      // pointer pressing again has ended its last press unseen.
      if (activePointer !== null && activePointer !== e.pointerId) return;
      if (activePointer !== null && pointerDown) core.x.web_release(pointerDown.id);
      e.preventDefault();
      // A pointer no longer there cannot be captured: the press stands.
      try { canvas.setPointerCapture(e.pointerId); } catch { /* no capture */ }
      activePointer = e.pointerId;
      pressedAt = e.timeStamp;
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
      if (pointerDown === bench() && e.pointerId === activePointer) {
        core.x.web_move(bench().id, x, y);
        if (live && which === 'main') live.pointer('move', x, y);
        if (!timer) draw();
      }
      canvas.style.cursor = cursors[core.x.web_cursor(bench().id, x, y)] || 'default';
    }));
    // A lost capture may come after the next press of the same pointer
    // (a mouse's pointer keeps its id): one older than the press is not its.
    const up = (e) => guarded(() => {
      if (e.pointerId !== activePointer || e.timeStamp < pressedAt) return;
      activePointer = null;
      if (pointerDown !== bench()) return;
      core.x.web_release(bench().id);
      if (live && which === 'main') live.pointer('release');
      pointerDown = false;
      draw();
      if (relayoutWaiting) fitAgain();
    });
    canvas.addEventListener('pointerup', up);
    canvas.addEventListener('pointercancel', up);
    canvas.addEventListener('lostpointercapture', up);
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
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

  // The preview flight is made for the sample panel at 2x: it plays on the
  // sample panel on show, started afresh (cold and dark) at the scale on
  // show, its pointer's points moved with the scale. On any other view the
  // page says why it does not. A scenario of the page's files made at a
  // scale of its own (a live session recorded) is replayed on the sample
  // panel at that scale on the screen's pixels, the pixels it was made at.
  const flightMadeAt = 2;
  function flightRefused() {
    if (view.kind === 'panel' && isSample()) return '';
    const shown = view.kind === 'gauge' ? `${view.module}!${view.gauge} alone` : view.kind === 'window' ? 'one window' : panelName;
    return `The preview flight is made for the sample panel, and ${shown} is on show: ` +
           (isSample() ? 'show the panel (Show) to play it.' : 'open the page afresh for the sample panel to play it.');
  }

  function startFlight(name = 'preview-flight.txt', atScale = null) {
    stopTimer();
    if (flight) core.x.web_player_delete(flight);
    flight = null;
    if (atScale !== null) {
      view = { kind: 'panel' };
      samplePanel();
      $('view').value = 'panel';
      chooseScale(String(+atScale / ratio));
    }
    restart();
    flight = core.call('web_player_new', main.id, core.bytes(files[name]), core.str(name),
                       deviceScale() / (atScale !== null ? +atScale : flightMadeAt));
  }

  function play(name, atScale, rate = flightRate) {
    const refused = name ? '' : flightRefused();
    if (refused) { $('flightPosition').textContent = refused; return; }
    stopTimer();
    if (!flight || name) startFlight(name, atScale);
    timer = setInterval(() => guarded(() => { if (!flightStep()) { stopTimer(); startLive(); } }), 1000 / rate);
  }

  // Step: the next frame of the preview flight while one is under way (it
  // is paused), else one update of the panel on show.
  function step() {
    stopTimer();
    if (flight) {
      if (!flightStep()) startLive();
      return;
    }
    update();
    draw();
    $('flightPosition').textContent = `one update: update ${updatesBefore + core.x.web_frame(main.id)} since the page opened`;
  }

  // ---- scale and view -------------------------------------------------------------

  // Scales run from 0.1 to 16 panel pixels a CSS pixel, and at most 16 on
  // the screen's own pixels.
  const clampScale = (s) => Math.max(0.1, Math.min(16 / ratio, s));

  // The scale that shows the panel whole in its area: on a narrow screen,
  // where the area is as tall as the panel, in three quarters of the window's
  // height. Rounded down to a thousandth, so that the rounding of the
  // gauges' sizes does not overflow the area.
  function fitScale() {
    const [w, h] = main && main.unit ? main.unit : [650, 260];
    const area = $('panelArea');
    const narrow = !panelOnly && getComputedStyle(document.querySelector('main')).display === 'block';
    const roomWidth = area.clientWidth - 2, roomHeight = (narrow ? window.innerHeight * 0.75 : area.clientHeight) - 2;
    return clampScale(Math.floor(1000 * Math.min(roomWidth / w, roomHeight / h)) / 1000);
  }

  function chooseScale(choice) {
    scaleChoice = String(choice);
    const listed = ['fit', '1', '2', 'custom'].includes(scaleChoice);
    if (!listed) $('customScale').value = scaleChoice;
    $('scale').value = listed ? scaleChoice : 'custom';
    $('customScale').hidden = $('scale').value !== 'custom';
    scale = scaleChoice === 'fit' ? fitScale() : clampScale(listed && scaleChoice !== 'custom' ? +scaleChoice : +$('customScale').value || 1);
  }

  // A new size of the window or of the screen's pixels: fitted afresh, but
  // not under a finger or button held down (a phone's address bar sliding
  // away resizes the window during a drag): after its release.
  let relayoutWaiting = false;
  function fitAgain() {
    relayoutWaiting = false;
    if (activePointer !== null) { relayoutWaiting = true; return; }
    const fresh = window.devicePixelRatio || 1;
    const was = scale, wasRatio = ratio;
    ratio = fresh;
    if (scaleChoice === 'fit') chooseScale('fit'); else scale = clampScale(scale);
    if (Math.abs(scale - was) > 0.0015 || ratio !== wasRatio) guarded(layOut);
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

  // ---- the panel alone -------------------------------------------------------------------

  // index.html#view=panel shows the panel alone in the whole window, for a
  // second screen or a tablet: fitted, or at an exact scale (&scale=2), the
  // whole panel or one window of the panel file (&window=57 by its ident,
  // &window=1 by the number of its section, [Window01]). Anything else in
  // the address shows the page with its controls.
  function readAddress() {
    const wanted = new URLSearchParams(location.hash.slice(1));
    panelOnly = wanted.get('view') === 'panel';
    document.body.classList.toggle('panelOnly', panelOnly);
    document.documentElement.classList.toggle('panelOnly', panelOnly);
    if (panelOnly) {
      view = { kind: 'panel' };
      const w = wanted.get('window');
      if (w !== null) {
        const windows = openPanel(core);
        const byIdent = windows.findIndex((x) => x.ident === w);
        const bySection = windows.findIndex((x) => /^Window(\d+)$/i.test(x.section) && +x.section.slice(6) === +w);
        const k = byIdent >= 0 ? byIdent : bySection;
        if (k > 0) view = { kind: 'window', window: k };
      }
    }
    const s = wanted.get('scale');
    chooseScale(panelOnly && s !== null && Number.isFinite(+s) && +s > 0 ? s : panelOnly || scaleChoice === 'fit' ? 'fit' : scaleChoice);
  }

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
    readAddress();
    layOut();
    // The first fit was from the sample panel's size at scale 1 guessed; now
    // from the panel laid out.
    if (scaleChoice === 'fit') fitAgain();
    if (window.LivePanel)
      live = window.LivePanel.attach({ files: () => files, variables: () => variables, setVariable, scale: () => deviceScale(),
                                       restart: () => guarded(restart), core: () => core, main: () => main.id,
                                       panelName: () => panelName,
                                       // A recording replayed on the page, as the preview flight.
                                       replay: (name, bytes, atScale) => { files[name] = bytes; guarded(() => play(name, atScale, liveRate)); },
                                       // A bench laid out as the main panel, for comparisons.
                                       panelBench: () => { const b = newBench(null); layOutPanel(b, 0, deviceScale()); return b.id; } });
    // performance.now() counts from the start of the navigation.
    window.panelPage.firstFrameAt = performance.now();
    window.panelPage.firstFrameMs = performance.now() - opened;
    started = true;
    status(`${shownNow()} · first frame after ${Math.round(window.panelPage.firstFrameMs)} ms`);

    wirePointer('main');
    wirePointer('w57');
    $('view').addEventListener('change', () => chooseView($('view').value));
    $('scale').addEventListener('change', () => { chooseScale($('scale').value); guarded(layOut); });
    $('customScale').addEventListener('change', () => {
      const input = $('customScale');
      // An empty or unreadable scale is refused: the panel stays as it is.
      input.classList.toggle('refused', typed(input) === null);
      if (typed(input) === null) return;
      chooseScale('custom');
      guarded(layOut);
    });
    $('overlay').addEventListener('change', () => drawOverlay());
    $('lights').addEventListener('change', () => guarded(() => { setVariable(10, $('lights').checked ? 1 : 0); draw(); }));
    $('play').addEventListener('click', () => guarded(() => play()));
    $('pause').addEventListener('click', () => { stopTimer(); });
    $('step').addEventListener('click', () => guarded(step));
    $('live').addEventListener('change', () => { if (!flight) startLive(); });
    $('close57').addEventListener('click', () => guarded(() => { if (isOpen(57)) ++closedByHand; draw(); }));
    $('panelFile').addEventListener('change', () => loadFileList($('panelFile').files));
    document.addEventListener('dragover', (e) => { e.preventDefault(); document.body.classList.add('dragging'); });
    document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
    document.addEventListener('drop', (e) => {
      e.preventDefault();
      document.body.classList.remove('dragging');
      // A folder or a zip of one goes to the panel studio (studio/studio.js).
      if (window.GaugeStudio && window.GaugeStudio.takesDrop(e.dataTransfer)) return;
      loadFileList(e.dataTransfer.files);
    });
    window.addEventListener('resize', fitAgain);
    // A change of the screen's pixel ratio (zooming, another screen) fires
    // no resize in every browser.
    const watchRatio = () => matchMedia(`(resolution: ${ratio}dppx)`).addEventListener('change', () => { fitAgain(); watchRatio(); }, { once: true });
    watchRatio();
    window.addEventListener('hashchange', () => { stopTimer(); flight = null; readAddress(); guarded(layOut); startLive(); });
    if (window.GaugeStudio) window.GaugeStudio.attach({ compiled, files, pause: stopTimer });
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
    // The same digest of what the canvas holds, read back from it: the
    // picture put there pixel for pixel, not stretched.
    canvasDigest: async () => {
      const c = main.canvas, bytes = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      const d = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
      return [...d].map((b) => b.toString(16).padStart(2, '0')).join('');
    },
    get: (token) => core.x.web_get(main.id, token),
    updates: () => core.x.web_frame(main.id),
    scale: () => scale,
    ratio: () => ratio,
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
    // The core alone: the main panel's update and picture, nothing put on
    // the canvas, no window 57 (as the native bench measures a panel).
    runCore: (frames, flying) => {
      stopTimer();
      const t0 = performance.now();
      const id = main.id, set = (t, v) => core.x.web_set(id, t, v);
      for (let k = 0; k < frames; ++k) {
        if (flying) flying(k, set);
        core.x.web_update(id);
        core.x.web_render(id);
      }
      return performance.now() - t0;
    },
    live: () => live,
    firstFrameMs: 0,
  };

  start();
})();
