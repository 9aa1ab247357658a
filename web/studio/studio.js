// The panel studio: an aircraft's panel folder opened in the page, every
// window drawn over its background with our gauges by the bench core, other
// makers' gauges by their faces at rest (the inspector's reading library in
// the core) and boxes where neither can be had; the gauges moved, resized,
// added and deleted in the window's size_mm units; the change shown as a
// diff of lines and saved by the panel writer.
//
// The studio runs on a core instance of its own, so nothing it does
// disturbs the live panel beside it. window.GaugeStudio is what the page
// (page.js) and the browser checks call.
'use strict';

(function () {
  const { Core, CoreRefusal, CoreFault } = window.GaugeCore;
  const Folder = window.StudioFolder, Model = window.StudioModel, Diff = window.StudioDiff;
  // A gauge that neither the page nor the folder can draw, and names no
  // size, is as large as gauge-bench panel draws its box.
  const unknownSide = 64;
  const largestSide = 4096; // pixels a gauge is drawn at, at most
  const screens = [[1024, 768], [1280, 1024], [1920, 1080]];
  const handleSize = 8;

  let page = null;        // {compiled, files, pause}
  let core = null;
  let catalogue = [];     // [{module, gauge}] of the page's modules
  let sizes = new Map();  // 'module!gauge' -> {defaultSize, bitmapWidth, bitmapHeight} | {error}
  let faces = new Map();  // module key -> {name, report, pictures: Map(index -> canvas | {why})} | {error}
  let cache = new Map();  // 'module!gauge@WxH' -> canvas | {error}
  let state = null;       // what is open
  let dragToken = 0;
  let opening = false;    // a folder is being read
  let drawnAs = {};       // key -> 'live' | 'face' | 'box', as the window was last drawn

  const $ = (id) => document.getElementById(id);
  const el = (tag, props = {}, ...children) => {
    const e = Object.assign(document.createElement(tag), props);
    for (const c of children) e.append(c);
    return e;
  };

  // ---- the core ----------------------------------------------------------------

  function freshCore() {
    core = new Core(page.compiled, page.files);
    if (page.files['font.ttf']) core.call('web_studio_font', core.bytes(page.files['font.ttf']));
  }
  function studioText() { return core.string(core.x.web_studio_text(), core.x.web_studio_text_size()); }
  function studioJson(name, ...args) {
    if (!core.call(name, ...args)) throw new CoreRefusal(studioText());
    return JSON.parse(studioText());
  }
  // A call that may trap (a gauge the bench refuses to install): the core
  // goes and a fresh one takes its place.
  function guardedCall(f) {
    try {
      return f();
    } catch (e) {
      if (e instanceof CoreFault) freshCore();
      throw e;
    }
  }
  function picture(pointer) {
    const { width, height } = JSON.parse(studioText());
    const c = el('canvas', { width, height });
    c.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(core.x.memory.buffer, pointer, width * height * 4).slice(), width, height), 0, 0);
    return c;
  }

  function ours(module) { return Object.prototype.hasOwnProperty.call(page.compiled.modules, module); }

  function gaugeSize(module, gauge) {
    const label = `${module}!${gauge}`;
    if (!sizes.has(label)) {
      try {
        sizes.set(label, guardedCall(() => studioJson('web_studio_gauge_size', core.str(module), core.str(gauge))));
      } catch (e) {
        sizes.set(label, { error: e.message });
      }
    }
    return sizes.get(label);
  }

  // The face of another maker's gauge from the folder's module file, or why not.
  function foreignFace(module, gauge) {
    const found = state.folder.modules.get(module.toLowerCase());
    if (!found) return { why: `no ${module}.gau in the folder` };
    let entry = faces.get(module.toLowerCase());
    if (!entry) {
      try {
        entry = { name: found.name, report: studioJson('web_studio_inspect', core.bytes(found.bytes), core.str(found.name)), pictures: new Map() };
      } catch (e) {
        entry = { error: `${found.name} was not read: ${e.message.split('\n')[0]}` };
        state.refused.push(entry.error);
      }
      faces.set(module.toLowerCase(), entry);
    }
    if (entry.error) return { why: entry.error };
    const index = entry.report.gauges.findIndex((g) => g.name.toLowerCase() === gauge.toLowerCase());
    if (index < 0) return { why: `${entry.name} has no gauge "${gauge}"` };
    if (!entry.pictures.has(index)) {
      const p = core.call('web_studio_face', core.bytes(found.bytes), index);
      entry.pictures.set(index, p ? { canvas: picture(p) } : { why: `${entry.name}, "${gauge}": ${studioText()}` });
    }
    return entry.pictures.get(index);
  }

  // Our gauge drawn by the bench at a size in pixels, on a bench of its own.
  function drawnGauge(module, gauge, width, height) {
    const key = `${module}!${gauge}@${width}x${height}`;
    if (cache.has(key)) return cache.get(key);
    let result;
    if (width > largestSide || height > largestSide) {
      result = { error: `shown as a box: more than ${largestSide} pixels a side at this zoom` };
    } else {
      try {
        result = guardedCall(() => {
          const id = core.x.web_bench_new();
          try {
            if (core.call('web_add', id, core.str(module), core.str(gauge), 0, 0, width, height, 1) < 0) throw new CoreRefusal(core.text());
            core.x.web_panel_size(id, width, height);
            core.x.web_update(id);
            const p = core.x.web_render(id), w = core.x.web_width(id), h = core.x.web_height(id);
            const c = el('canvas', { width: w, height: h });
            c.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(core.x.memory.buffer, p, w * h * 4).slice(), w, h), 0, 0);
            return c;
          } finally {
            if (!core.dead) core.x.web_bench_delete(id);
          }
        });
      } catch (e) {
        result = { error: e.message };
      }
    }
    cache.set(key, result);
    // A resize draws a gauge at many sizes: the oldest pictures go first.
    while (cache.size > 256) cache.delete(cache.keys().next().value);
    return result;
  }

  // ---- sizes in units ---------------------------------------------------------------

  // The size a gauge without its own takes, in units: ours their default
  // width (the bitmap's proportions for the height), others unknownSide.
  function defaults(g) {
    if (ours(g.module)) {
      const s = gaugeSize(g.module, g.gauge);
      if (!s.error) {
        const width = g.width ?? (s.defaultSize > 0 ? s.defaultSize : s.bitmapWidth);
        return { width, height: Math.max(1, Math.round(width * s.bitmapHeight / Math.max(1, s.bitmapWidth))) };
      }
    }
    const width = g.width ?? unknownSide;
    return { width, height: width };
  }

  // A window's size in units: size_mm, its height following the
  // background's proportions where not given; without size_mm the
  // background's own size; without either the gauges' extent.
  function windowUnits(w) {
    const back = backdrop(w);
    let width = w.sizeMm && w.sizeMm[0] > 0 ? w.sizeMm[0] : back ? back.width : 0;
    let height = w.sizeMm && w.sizeMm[1] > 0 ? w.sizeMm[1] : back ? Math.round(width * back.height / back.width) : 0;
    if (!width || !height) {
      for (const g of w.gauges) {
        const b = Model.sizeOf(g, defaults);
        width = Math.max(width, g.x + b.width);
        height = Math.max(height, g.y + b.height);
      }
    }
    return { width: Math.max(width, 1), height: Math.max(height, 1) };
  }

  // The window's background bitmap as a canvas, null when it has none; a
  // bitmap the bench's reader refuses is refused by name once.
  // The bitmap a window shows: its background in the file as it stands, as
  // the bench's layout takes it without a screen (the widest of
  // `file_1024=` and the like, else `file=`).
  function backdrop(w) {
    const name = state.chosen.get(w.section);
    if (!name) return null;
    const key = name.toLowerCase();
    if (!state.backdrops.has(key)) {
      const found = state.folder.bitmaps.get(key);
      let result = null;
      if (!found) {
        state.refused.push(`${name}: not in the folder (${w.section} is drawn without it)`);
      } else {
        const p = core.call('web_studio_bitmap', core.bytes(found.bytes));
        if (p) result = picture(p);
        else state.refused.push(`${found.name} was not read: ${studioText()}`);
      }
      state.backdrops.set(key, result);
    }
    return state.backdrops.get(key);
  }

  // ---- opening ---------------------------------------------------------------

  // The window's `file=` as written, '' for none.
  function fileEntry(w) {
    const b = w.backgrounds.find((each) => each.screenWidth === 0);
    return b ? b.file : '';
  }
  function chosenBackgrounds(panel) { return new Map(panel.windows.map((w) => [w.section, w.file])); }



  // Opens what a folder input, a drop or a zip gave: entries {path, size, read}.
  async function open(entries, refused = []) {
    opening = true;
    try {
      return await openEntries(entries, refused);
    } finally {
      opening = false;
    }
  }
  async function openEntries(entries, refused) {
    const t0 = performance.now();
    const folder = await Folder.readPanelFolder(entries, refused);
    show();
    if (!folder.panel) {
      state = null;
      render();
      message(refused);
      return false;
    }
    faces = new Map();
    let panel;
    try {
      panel = studioJson('web_studio_panel', core.bytes(folder.panel.bytes), core.str(folder.panel.name), 0);
    } catch (e) {
      state = null;
      refused.unshift(`${folder.panel.name} was not read: ${e.message}`);
      render();
      message(refused);
      return false;
    }
    // The gauges' keys as the writer names them, in the reader's order.
    const keys = {};
    for (const w of panel.windows) keys[w.section] = core.json('web_panel_keys', core.bytes(folder.panel.bytes), core.bytes(latin1Bytes(w.section)));
    const windows = panel.windows.map((w) => ({
      section: w.section, title: w.title, ident: w.ident, vc: w.vc, sizeMm: w.sizeMm, pixelSize: w.pixelSize,
      position: w.position, visible: w.visible, color: w.color, file: fileEntry(w), backgrounds: w.backgrounds,
      windowSize: w.windowSize, windowPos: w.windowPos, sizeRatio: w.sizeRatio,
      gauges: w.gauges.map((g, k) => ({ key: keys[w.section][k], module: g.module, gauge: g.gauge, x: g.x, y: g.y, width: g.width, height: g.height })),
    }));
    state = {
      folder, panel, refused, backdrops: new Map(),
      chosen: chosenBackgrounds(panel),
      pictures: new WeakMap(), givenTo: null, openIn: null, openAt: null, openWindows: null, studio: new Model.Studio(windows, defaults),
      section: windows.length ? windows[0].section : null, selected: null, shown: new Set(windows.filter((w) => w.visible && !w.vc).map((w) => w.section)),
      original: folder.panel.bytes,
    };
    state.studio.onChange(() => render());
    render();
    message(refused.concat(panel.warnings));
    state.openedMs = performance.now() - t0;
    return true;
  }

  // ---- drawing -------------------------------------------------------------------

  function screenChoice() {
    const v = $('studioScreen').value;
    if (v === 'own') return [Math.max(320, +$('studioScreenW').value || 1024), Math.max(200, +$('studioScreenH').value || 768)];
    return v.split('x').map(Number);
  }

  // Pixels on the page per unit of the window being edited.
  function zoomOf(w) {
    const choice = $('studioZoom').value;
    if (choice !== 'fit') return +choice;
    const units = windowUnits(w);
    const room = Math.max(200, $('studioStage').clientWidth - 8);
    return Math.min(4, room / units.width);
  }

  function currentWindow() { return state && state.section ? state.studio.window(state.section) : null; }

  function render() {
    const has = !!state;
    for (const id of ['studioUndo', 'studioRedo', 'studioDelete', 'studioSave']) $(id).disabled = !has;
    if (!has) {
      $('studioWindows').replaceChildren();
      $('studioGauges').replaceChildren();
      const c = $('studioCanvas');
      c.width = c.height = 0;
      return;
    }
    $('studioUndo').disabled = !state.studio.canUndo();
    $('studioRedo').disabled = !state.studio.canRedo();
    $('studioDelete').disabled = !state.selected;
    renderLists();
    renderProperties();
    if ($('studioView').value === 'screen') drawScreen(); else drawWindow();
  }

  function renderLists() {
    const doc = state.studio.doc;
    $('studioWindows').replaceChildren(...doc.windows.map((w) => {
      const shown = el('input', { type: 'checkbox', checked: state.shown.has(w.section), disabled: w.vc,
        title: w.vc ? 'a virtual cockpit texture, not on the screen' : 'show on the screen view' });
      shown.addEventListener('change', () => { if (shown.checked) state.shown.add(w.section); else state.shown.delete(w.section); render(); });
      const pick = el('button', { className: w.section === state.section ? 'picked' : '', textContent:
        `${w.section}${w.title ? ' · ' + w.title : ''}${w.vc ? ' (virtual cockpit)' : ''} · ${w.gauges.length} gauges${w.visible ? '' : ' · hidden'}` });
      pick.addEventListener('click', () => { state.section = w.section; state.selected = null; render(); });
      return el('li', {}, shown, pick);
    }));
    const w = currentWindow();
    $('studioGauges').replaceChildren(...(w ? w.gauges : []).map((g) => {
      const b = state.studio.box(w.section, g.key);
      const kind = ours(g.module) ? 'ours' : 'other';
      const item = el('button', { className: (state.selected === g.key ? 'picked ' : '') + kind,
        textContent: `${g.key} ${g.module}!${g.gauge} · ${b.x}, ${b.y}, ${b.width} × ${b.height}` });
      item.dataset.key = g.key;
      item.addEventListener('click', () => select(g.key));
      return el('li', {}, item);
    }));
  }

  function renderProperties() {
    const w = currentWindow();
    const z = w ? zoomOf(w) : 1;
    const g = w && state.selected ? w.gauges.find((each) => each.key === state.selected) : null;
    if (g) {
      const b = state.studio.box(w.section, g.key);
      const px = (v) => Math.round(v * z);
      const f = ours(g.module) ? null : foreignFace(g.module, g.gauge);
      const drawnHow = ours(g.module) ? ' (live)' : f.canvas ? ' (its face at rest)' : ` (a box: ${f.why})`;
      $('studioGauge').textContent = `${w.section}:${g.key} ${g.module}!${g.gauge}${drawnHow}\n` +
        `x ${b.x}, y ${b.y}, ${b.width} × ${b.height} units` + (g.width === null ? ' (its default size)' : '') +
        `\n= ${px(b.x)}, ${px(b.y)}, ${px(b.width)} × ${px(b.height)} pixels at ${+z.toFixed(3)} pixels a unit`;
    } else {
      $('studioGauge').textContent = w ? `${w.section}: no gauge selected` : '';
    }
    if (!w) return;
    const units = windowUnits(w);
    $('studioSizeW').value = w.sizeMm && w.sizeMm[0] ? w.sizeMm[0] : '';
    $('studioSizeH').value = w.sizeMm && w.sizeMm[1] ? w.sizeMm[1] : '';
    $('studioPosition').value = w.position >= 0 ? String(w.position) : '';
    $('studioVisible').checked = !!w.visible;
    $('studioColor').value = w.color ? '#' + w.color.map((c) => c.toString(16).padStart(2, '0')).join('') : '#000000';
    $('studioFile').value = w.file || '';
    // A virtual cockpit section is a texture of its own: pixel_size pixels
    // for its size_mm units.
    const texture = w.vc ? ` (a texture of ${w.pixelSize[0] || units.width} × ${w.pixelSize[1] || units.height} pixels)` : '';
    $('studioUnits').textContent = `${units.width} × ${units.height} units = ${Math.round(units.width * z)} × ${Math.round(units.height * z)} pixels here${texture}`;
  }

  // Where each gauge of the window is drawn, in units, and what with.
  // On the bench's picture (`onBench`) only other makers' faces are drawn,
  // over the boxes the bench drew for them.
  function drawGaugeAt(ctx, w, g, z, dpr, onBench = false) {
    const b = state.studio.box(w.section, g.key);
    const x = b.x * z, y = b.y * z, width = b.width * z, height = b.height * z;
    // A line of no area (a size of 0) is drawn as nothing, as the bench does.
    if (!(b.width > 0 && b.height > 0)) {
      drawnAs[g.key] = 'nothing';
      return { x, y, width, height };
    }
    const pw = Math.max(1, Math.round(width * dpr)), ph = Math.max(1, Math.round(height * dpr));
    let drawn = null, why = null;
    if (ours(g.module)) {
      const r = drawnGauge(g.module, g.gauge, pw, ph);
      if (r.error) why = r.error; else drawn = r;
    } else {
      const f = foreignFace(g.module, g.gauge);
      if (f.canvas) drawn = f.canvas; else why = f.why;
    }
    drawnAs[g.key] = drawn ? (ours(g.module) ? 'live' : 'face') : 'box';
    if (onBench && (!drawn || ours(g.module))) return { x, y, width, height };
    if (drawn) {
      // Faces at rest keep their pixels square when enlarged, as the
      // inspector's pictures show them; ours are drawn at the size shown.
      ctx.imageSmoothingEnabled = ours(g.module);
      ctx.drawImage(drawn, x, y, width, height);
      ctx.imageSmoothingEnabled = true;
      if (!ours(g.module)) label(ctx, `${g.module}!${g.gauge}`, x, y + height, width, '#e0c060');
    } else {
      ctx.fillStyle = 'rgba(70,80,77,0.85)';
      ctx.fillRect(x, y, width, height);
      ctx.strokeStyle = '#c9c9a0';
      ctx.lineWidth = 1;
      ctx.strokeRect(x + 0.5, y + 0.5, width - 1, height - 1);
      ctx.fillStyle = '#eee';
      ctx.font = '11px sans-serif';
      ctx.fillText(`${g.module}!${g.gauge}`, x + 4, y + 14, width - 8);
      if (why) ctx.fillText(why, x + 4, y + 28, width - 8);
    }
    return { x, y, width, height };
  }

  function label(ctx, text, x, y, width, colour) {
    ctx.font = '11px sans-serif';
    const w = Math.min(width, ctx.measureText(text).width + 6);
    ctx.fillStyle = 'rgba(0,0,0,0.7)';
    ctx.fillRect(x, y - 14, w, 14);
    ctx.fillStyle = colour;
    ctx.fillText(text, x + 3, y - 3, width - 6);
  }

  // The files of the folder handed to the core's panel layout (once a core).
  function giveFiles() {
    if (state.givenTo === core) return;
    core.call('web_files_clear');
    core.call('web_file', core.str(state.folder.panel.name), core.bytes(state.original));
    for (const b of state.folder.bitmaps.values()) core.call('web_file', core.str(b.name), core.bytes(b.bytes));
    state.givenTo = core;
  }

  // The window as gauge-bench panel draws the file as it stands (the file as
  // opened through the writer with the edits so far), `scale` pixels a
  // unit: the bench's own layout (bench/panel/panel.h), its background, our
  // gauges at their places, boxes for the rest. Kept for each step; an
  // error when the layout refuses it.
  // What is kept for the current step: its pictures and places.
  function keptForStep() {
    const step = state.studio.steps[state.studio.at];
    let kept = state.pictures.get(step);
    if (!kept) state.pictures.set(step, kept = new Map());
    return kept;
  }

  // The file as it stands opened by the core's panel layout (the file as
  // opened through the writer with the edits so far): its windows.
  function openCurrent() {
    if (state.openIn === core && state.openAt === state.studio.steps[state.studio.at]) return state.openWindows;
    const saved = state.studio.canUndo() ? rewrite() : { bytes: state.original };
    if (saved.error) throw new Error(saved.error);
    giveFiles();
    core.call('web_file', core.str(state.folder.panel.name), core.bytes(saved.bytes));
    state.openWindows = core.json('web_panel_open', core.str(state.folder.panel.name)).windows;
    state.chosen = chosenBackgrounds(studioJson('web_studio_panel', core.bytes(saved.bytes), core.str(state.folder.panel.name), 0));
    state.openIn = core;
    state.openAt = state.studio.steps[state.studio.at];
    return state.openWindows;
  }

  function benchPicture(w, scale) {
    const kept = keptForStep();
    const key = `${w.section}@${scale}`;
    if (kept.has(key)) return kept.get(key);
    let result;
    try {
      result = guardedCall(() => {
        const opened = openCurrent();
        const index = opened.findIndex((each) => each.section.toLowerCase() === w.section.toLowerCase());
        const id = core.x.web_bench_new();
        try {
          const layout = core.json('web_panel', id, index, scale);
          core.x.web_update(id);
          const p = core.x.web_render(id), pw = core.x.web_width(id), ph = core.x.web_height(id);
          const canvas = el('canvas', { width: pw, height: ph });
          canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(core.x.memory.buffer, p, pw * ph * 4).slice(), pw, ph), 0, 0);
          return { canvas, layout };
        } finally {
          if (!core.dead) core.x.web_bench_delete(id);
        }
      });
    } catch (e) {
      result = { error: e.message };
      const line = `${w.section} is drawn by the studio alone: ${e.message}`;
      if (!state.refused.includes(line)) state.refused.push(line);
      message(state.refused);
    }
    kept.set(key, result);
    return result;
  }

  function drawWindow() {
    const w = currentWindow();
    const c = $('studioCanvas');
    if (!w) { c.width = c.height = 0; return; }
    const z = zoomOf(w), dpr = window.devicePixelRatio || 1, units = windowUnits(w);
    const cw = Math.round(units.width * z), ch = Math.round(units.height * z);
    if (c.width !== Math.round(cw * dpr) || c.height !== Math.round(ch * dpr)) {
      c.width = Math.round(cw * dpr);
      c.height = Math.round(ch * dpr);
      c.style.width = cw + 'px';
      c.style.height = ch + 'px';
    }
    const ctx = c.getContext('2d');
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    ctx.clearRect(0, 0, cw, ch);
    // At rest the window is the bench's picture of the file as it stands;
    // while a gauge is dragged or resized, the studio's own drawing of the
    // same parts, which needs no new layout for every move.
    const bench = drag && drag.kind !== 'add' ? null : benchPicture(w, z * dpr);
    const onBench = !!(bench && bench.canvas);
    if (onBench) {
      ctx.drawImage(bench.canvas, 0, 0, cw, ch);
    } else {
      if (w.color) {
        ctx.fillStyle = `rgb(${w.color.join(',')})`;
        ctx.fillRect(0, 0, cw, ch);
      }
      const back = backdrop(w);
      if (back) ctx.drawImage(back, 0, 0, cw, ch);
    }
    if ($('studioGrid').checked) {
      const step = Math.max(1, +$('studioGridStep').value || 10) * z;
      if (step >= 4) {
        ctx.strokeStyle = 'rgba(255,255,255,0.12)';
        ctx.beginPath();
        for (let x = step; x < cw; x += step) { ctx.moveTo(Math.round(x) + 0.5, 0); ctx.lineTo(Math.round(x) + 0.5, ch); }
        for (let y = step; y < ch; y += step) { ctx.moveTo(0, Math.round(y) + 0.5); ctx.lineTo(cw, Math.round(y) + 0.5); }
        ctx.stroke();
      }
    }
    let chosen = null;
    drawnAs = {};
    for (const g of w.gauges) {
      const r = drawGaugeAt(ctx, w, g, z, dpr, onBench);
      if (g.key === state.selected) chosen = r;
    }
    state.drawnBy = onBench ? 'bench' : 'studio';
    if (chosen) {
      ctx.strokeStyle = '#5cf';
      ctx.lineWidth = 2;
      ctx.strokeRect(chosen.x, chosen.y, chosen.width, chosen.height);
      ctx.fillStyle = '#5cf';
      for (const [hx, hy] of Object.values(handles(chosen))) ctx.fillRect(hx - handleSize / 2, hy - handleSize / 2, handleSize, handleSize);
    }
  }

  // The screen view: the windows shown placed on a screen of the chosen
  // size by their window_pos and window_size (else their position anchor
  // and size_mm width at window_size_ratio 1 on a screen 1024 wide).
  function drawScreen() {
    const [sw, sh] = screenChoice();
    const c = $('studioCanvas');
    const room = Math.max(200, $('studioStage').clientWidth - 8);
    const z = Math.min(1, room / sw), dpr = window.devicePixelRatio || 1;
    c.width = Math.round(sw * z * dpr);
    c.height = Math.round(sh * z * dpr);
    c.style.width = Math.round(sw * z) + 'px';
    c.style.height = Math.round(sh * z) + 'px';
    const ctx = c.getContext('2d');
    ctx.setTransform(dpr * z, 0, 0, dpr * z, 0, 0);
    ctx.fillStyle = '#6a7f94';
    ctx.fillRect(0, 0, sw, sh);
    state.placed = [];
    const places = screenPlaces(sw, sh);
    if (!places) return;
    for (const w of state.studio.doc.windows) {
      const at = places.get(w.section.toLowerCase());
      if (w.vc || !state.shown.has(w.section) || !at || !at.place) continue;
      const [x, y, width, height] = at.place;
      const p = { x, y, width, height };
      const s = p.width / Math.max(1, at.units[0]);
      ctx.save();
      ctx.translate(p.x, p.y);
      ctx.beginPath();
      ctx.rect(0, 0, p.width, p.height);
      ctx.clip();
      // Each window the bench's picture of it at its place's scale, else
      // the studio's own drawing.
      const bench = benchPicture(w, Math.min(16, s * dpr * z));
      const onBench = !!(bench && bench.canvas);
      if (onBench) {
        ctx.drawImage(bench.canvas, 0, 0, p.width, p.height);
      } else {
        if (w.color) { ctx.fillStyle = `rgb(${w.color.join(',')})`; ctx.fillRect(0, 0, p.width, p.height); }
        const back = backdrop(w);
        if (back) ctx.drawImage(back, 0, 0, p.width, p.height);
      }
      for (const g of w.gauges) drawGaugeAt(ctx, w, g, s, dpr * z, onBench);
      ctx.restore();
      ctx.strokeStyle = w.section === state.section ? '#5cf' : 'rgba(255,255,255,0.5)';
      ctx.lineWidth = 2 / z;
      ctx.strokeRect(p.x, p.y, p.width, p.height);
      label(ctx, w.section + (w.visible ? '' : ' (visible=0)'), p.x, p.y + 14, p.width, '#fff');
      state.placed.push({ section: w.section, ...p, z });
    }
  }

  // Where gauge-bench panel --screen places each window of the file as it
  // stands on a screen of that size (web_panel_screen): section (lower
  // case) -> {units, place}; null, and said, when the layout refuses it.
  function screenPlaces(sw, sh) {
    const kept = keptForStep();
    const key = `screen ${sw}x${sh}`;
    if (!kept.has(key)) {
      let result = null;
      try {
        result = guardedCall(() => {
          openCurrent();
          return new Map(core.json('web_panel_screen', sw, sh).map((w) => [w.section.toLowerCase(), w]));
        });
      } catch (e) {
        message([`The screen view cannot be laid out: ${e.message}`]);
      }
      kept.set(key, result);
    }
    return kept.get(key);
  }

  function handles(r) {
    const { x, y, width: w, height: h } = r;
    return { nw: [x, y], n: [x + w / 2, y], ne: [x + w, y], e: [x + w, y + h / 2], se: [x + w, y + h],
             s: [x + w / 2, y + h], sw: [x, y + h], w: [x, y + h / 2] };
  }

  function message(lines) {
    const box = $('studioMessages');
    box.replaceChildren(...lines.map((l) => el('div', { textContent: l })));
    box.hidden = !lines.length;
  }

  // ---- editing --------------------------------------------------------------------

  function select(key) {
    state.selected = key;
    render();
  }

  // An edit of the model, then the writer's check (none in the middle of a
  // drag: `checked` false); what either refuses is said.
  function attempt(f, checked = true) {
    try {
      const done = f();
      if (checked && done) throughWriter();
      return done;
    } catch (e) {
      message([e.message]);
      return null;
    }
  }

  function unitsAt(e) {
    const w = currentWindow();
    const r = $('studioCanvas').getBoundingClientRect();
    const z = zoomOf(w);
    return { x: (e.clientX - r.left) / z, y: (e.clientY - r.top) / z, px: e.clientX - r.left, py: e.clientY - r.top, z };
  }

  function gaugeAt(w, x, y) {
    for (let k = w.gauges.length - 1; k >= 0; --k) {
      const b = state.studio.box(w.section, w.gauges[k].key);
      if (x >= b.x && y >= b.y && x < b.x + b.width && y < b.y + b.height) return w.gauges[k];
    }
    return null;
  }

  function snapOptions(z) {
    return { grid: $('studioGrid').checked ? Math.max(1, +$('studioGridStep').value || 10) : 0,
             edges: $('studioEdges').checked, reach: Math.max(1, Math.round(6 / z)) };
  }

  let drag = null; // {kind: 'move' | 'resize' | 'add', ...}

  // From a press on, the element gets the pointer's moves and release, also
  // off it; a pointer the browser no longer tracks is not captured.
  function capture(target, e) {
    try {
      target.setPointerCapture(e.pointerId);
    } catch (_) { /* the pointer is gone already */ }
  }

  function wireCanvas() {
    const c = $('studioCanvas');
    c.addEventListener('pointerdown', (e) => {
      if (!state || (e.button !== 0 && e.pointerType === 'mouse')) return;
      if ($('studioView').value === 'screen') {
        const r = c.getBoundingClientRect();
        for (const p of (state.placed || []).slice().reverse()) {
          const x = (e.clientX - r.left) / p.z, y = (e.clientY - r.top) / p.z;
          if (x >= p.x && y >= p.y && x < p.x + p.width && y < p.y + p.height) {
            state.section = p.section;
            $('studioView').value = 'window';
            render();
            return;
          }
        }
        return;
      }
      const w = currentWindow();
      const at = unitsAt(e);
      e.preventDefault();
      capture(c, e);
      if (state.selected) {
        const b = state.studio.box(w.section, state.selected);
        const hit = Object.entries(handles({ x: b.x * at.z, y: b.y * at.z, width: b.width * at.z, height: b.height * at.z }))
          .find(([, [hx, hy]]) => Math.abs(hx - at.px) <= handleSize && Math.abs(hy - at.py) <= handleSize);
        if (hit) {
          drag = { kind: 'resize', handle: hit[0], key: state.selected, start: b, from: at, token: ++dragToken };
          return;
        }
      }
      const g = gaugeAt(w, at.x, at.y);
      state.selected = g ? g.key : null;
      if (g) {
        const b = state.studio.box(w.section, g.key);
        drag = { kind: 'move', key: g.key, start: b, from: at, token: ++dragToken };
      }
      render();
    });
    c.addEventListener('pointermove', (e) => {
      if (!drag || drag.kind === 'add') return;
      const w = currentWindow();
      const at = unitsAt(e);
      const dx = at.x - drag.from.x, dy = at.y - drag.from.y;
      if (drag.kind === 'move') {
        const others = w.gauges.filter((g) => g.key !== drag.key).map((g) => state.studio.box(w.section, g.key));
        const p = Model.snapPosition({ ...drag.start, x: Math.round(drag.start.x + dx), y: Math.round(drag.start.y + dy) }, others, snapOptions(at.z));
        attempt(() => state.studio.move(w.section, drag.key, p.x, p.y, drag.token), false);
      } else {
        const keep = $('studioKeep').checked !== e.altKey;
        const b = Model.resizeBox(drag.start, drag.handle, dx, dy, keep);
        attempt(() => state.studio.place(w.section, drag.key, b, drag.token), false);
      }
    });
    const up = () => {
      const ended = drag && drag.kind !== 'add';
      drag = null;
      if (ended) {
        throughWriter();
        render(); // the bench's picture again
      }
    };
    c.addEventListener('pointerup', up);
    c.addEventListener('pointercancel', up);
  }

  // The catalogue: our gauges, dragged onto the window (by mouse, pen or touch).
  function wireCatalogue() {
    const list = $('studioCatalogue');
    list.replaceChildren(...catalogue.map(({ module, gauge }) => {
      const item = el('li', { textContent: `${module}!${gauge}`, className: 'catalogueItem' });
      item.dataset.module = module;
      item.dataset.gauge = gauge;
      item.addEventListener('pointerdown', (e) => {
        if (!state || (e.button !== 0 && e.pointerType === 'mouse')) return;
        e.preventDefault();
        capture(item, e);
        const ghost = el('div', { className: 'studioGhost', textContent: `${module}!${gauge}` });
        document.body.append(ghost);
        drag = { kind: 'add', module, gauge, ghost };
        moveGhost(e);
      });
      item.addEventListener('pointermove', (e) => { if (drag && drag.kind === 'add') moveGhost(e); });
      const drop = (e) => {
        if (!drag || drag.kind !== 'add') return;
        drag.ghost.remove();
        const d = drag;
        drag = null;
        if (e.type === 'pointercancel' || $('studioView').value !== 'window') return;
        const r = $('studioCanvas').getBoundingClientRect();
        if (e.clientX < r.left || e.clientY < r.top || e.clientX >= r.right || e.clientY >= r.bottom) return;
        const w = currentWindow();
        const at = unitsAt(e);
        const key = attempt(() => state.studio.add(w.section, d.module, d.gauge, Math.round(at.x), Math.round(at.y)));
        if (key) select(key);
      };
      item.addEventListener('pointerup', drop);
      item.addEventListener('pointercancel', drop);
      return item;
    }));
  }
  function moveGhost(e) {
    drag.ghost.style.left = e.clientX + 8 + 'px';
    drag.ghost.style.top = e.clientY + 8 + 'px';
  }

  function onKey(e) {
    if ($('studio').hidden || !state) return;
    if (e.target && /^(INPUT|SELECT|TEXTAREA)$/.test(e.target.tagName)) return;
    const w = currentWindow();
    const ctrl = e.ctrlKey || e.metaKey;
    if (ctrl && e.key.toLowerCase() === 'z') {
      e.preventDefault();
      if (e.shiftKey) state.studio.redo(); else state.studio.undo();
      keepSelection();
      return;
    }
    if (ctrl && e.key.toLowerCase() === 'y') { e.preventDefault(); state.studio.redo(); keepSelection(); return; }
    if (!w || !state.selected) return;
    const step = e.shiftKey ? 10 : 1;
    const moves = { ArrowLeft: [-step, 0], ArrowRight: [step, 0], ArrowUp: [0, -step], ArrowDown: [0, step] };
    if (moves[e.key]) {
      e.preventDefault();
      attempt(() => state.studio.nudge(w.section, state.selected, ...moves[e.key]));
    } else if (e.key === 'Delete' || e.key === 'Backspace') {
      e.preventDefault();
      removeSelected();
    }
  }
  function keepSelection() {
    const w = currentWindow();
    if (state.selected && !(w && w.gauges.some((g) => g.key === state.selected))) { state.selected = null; render(); }
  }
  function removeSelected() {
    const w = currentWindow();
    if (!w || !state.selected) return;
    attempt(() => state.studio.remove(w.section, state.selected));
    state.selected = null;
    render();
  }

  function wireWindowFields() {
    const set = (field, value) => { const w = currentWindow(); if (w) attempt(() => state.studio.setWindow(w.section, field, value)); render(); };
    $('studioSizeW').addEventListener('change', () => {
      const h = $('studioSizeH').value;
      set('size_mm', h ? [+$('studioSizeW').value, +h] : [+$('studioSizeW').value]);
    });
    $('studioSizeH').addEventListener('change', () => set('size_mm', [+$('studioSizeW').value, +$('studioSizeH').value]));
    $('studioPosition').addEventListener('change', () => set('position', +$('studioPosition').value));
    $('studioVisible').addEventListener('change', () => set('visible', $('studioVisible').checked));
    $('studioColor').addEventListener('change', () => {
      const v = $('studioColor').value;
      set('background_color', [1, 3, 5].map((k) => parseInt(v.slice(k, k + 2), 16)));
    });
    $('studioFile').addEventListener('change', () => set('file', $('studioFile').value));
  }

  // ---- saving -------------------------------------------------------------------

  // The file as the writer makes it from the file as opened and the edits:
  // {bytes} or {error}.
  function rewrite() {
    const edits = latin1Bytes(state.studio.edits().join('\n'));
    if (!core.call('web_panel_rewrite', core.bytes(state.original), core.str(state.folder.panel.name), core.bytes(edits)))
      return { error: core.text() };
    const at = core.x.web_text();
    return { bytes: core.u8().slice(at, at + core.x.web_text_size()) };
  }
  // Text of the panel file (read as Latin-1) back to its bytes.
  function latin1Bytes(text) { return Uint8Array.from(text, (ch) => ch.charCodeAt(0) & 0xff); }

  // Every step goes through the writer as it is made: a step whose edits it
  // refuses is taken back, with the writer's message.
  function throughWriter() {
    if (!state || !state.studio.canUndo()) return;
    const r = rewrite();
    if (r.error) {
      state.studio.discard();
      message([`The panel writer refused that: ${r.error}`]);
    }
  }

  function review() {
    const saved = rewrite();
    const dialog = $('studioReview');
    if (saved.error) {
      $('studioDiff').textContent = `Not saved: ${saved.error}`;
      $('studioDownload').disabled = true;
    } else {
      const h = Diff.hunks(state.original, saved.bytes);
      $('studioDiff').replaceChildren(...(h.length ? h.flatMap((hunk) => [
        el('div', { className: 'hunk', textContent: `lines ${hunk.lines[0].before || hunk.lines[0].after}` }),
        ...hunk.lines.map((l) => el('div', { className: { ' ': 'same', '-': 'gone', '+': 'new' }[l.kind],
          textContent: `${l.kind === '+' ? '' : l.before}\t${l.kind === '-' ? '' : l.after}\t${l.kind} ${l.text}` })),
      ]) : [el('div', { textContent: 'No line changes.' })]));
      $('studioDownload').disabled = false;
      $('studioIntoFolder').hidden = !state.folder.panel.folder;
      state.saved = saved.bytes;
    }
    dialog.hidden = false;
  }

  // Into the folder it came from, where the browser lets the page write there
  // (a folder opened with write access): the browser writes a temporary
  // file beside it and puts it in the file's place when it is whole. A file
  // changed on disk since it was opened is not written over.
  async function saveIntoFolder() {
    const folder = state.folder.panel.folder;
    try {
      const handle = await folder.getFileHandle(state.folder.panel.name);
      const now = new Uint8Array(await (await handle.getFile()).arrayBuffer());
      if (now.length !== state.original.length || now.some((b, k) => b !== state.original[k]))
        throw new Error(`${state.folder.panel.name} has changed on disk since it was opened; it was left as it is`);
      const out = await handle.createWritable({ keepExistingData: false });
      await out.write(state.saved);
      await out.close();
      state.original = state.saved;
      state.givenTo = null;
      state.studio = new Model.Studio(state.studio.doc.windows, defaults);
      state.studio.onChange(() => render());
      message([`${state.folder.panel.name} saved into its folder`]);
    } catch (e) {
      message([`Not saved into the folder: ${e.message}`]);
    }
    $('studioReview').hidden = true;
    render();
  }

  // The download writes nothing but the file the browser saves.
  function download() {
    const a = el('a', { href: URL.createObjectURL(new Blob([state.saved], { type: 'application/octet-stream' })), download: state.folder.panel.name });
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
    $('studioReview').hidden = true;
  }

  // ---- the page's side ------------------------------------------------------------

  function show() {
    $('studio').hidden = false;
    document.body.classList.add('studioOpen');
    if (page.pause) page.pause();
  }
  function hide() {
    $('studio').hidden = true;
    document.body.classList.remove('studioOpen');
  }

  // Whether a drop is the studio's: a folder, or a zip.
  function takesDrop(transfer) {
    const items = Array.from(transfer.items || []);
    const entries = items.map((i) => (i.webkitGetAsEntry ? i.webkitGetAsEntry() : null));
    const folderOrZip = entries.some((e) => e && e.isDirectory) ||
      Array.from(transfer.files || []).some((f) => /\.zip$/i.test(f.name));
    if (!folderOrZip) return false;
    opening = true;
    const refused = [];
    const zip = Array.from(transfer.files || []).find((f) => /\.zip$/i.test(f.name));
    (entries.some((e) => e && e.isDirectory) ? Folder.dropEntries(items, refused) : openZipEntries(zip, refused))
      .then((list) => open(list, refused));
    return true;
  }
  async function openZipEntries(file, refused) {
    try {
      return await Folder.zipEntries(file);
    } catch (e) {
      refused.push(`${file.name} was not read: ${e.message}`);
      return [];
    }
  }

  function attach(context) {
    page = context;
    freshCore();
    // The catalogue: every gauge of the page's modules.
    const id = core.x.web_bench_new();
    for (const module of Object.keys(page.compiled.modules).sort()) {
      core.call('web_gauge_names', id, core.str(module));
      for (const gauge of core.text().split('\n').filter(Boolean)) catalogue.push({ module, gauge });
    }
    core.x.web_bench_delete(id);
    $('studioOpen').hidden = false;
    $('studioOpen').addEventListener('click', show);
    $('studioClose').addEventListener('click', hide);
    $('studioFolder').addEventListener('change', () => {
      const files = $('studioFolder').files;
      if (files.length) open(Folder.fileListEntries(files));
    });
    $('studioZip').addEventListener('change', async () => {
      const f = $('studioZip').files[0];
      if (!f) return;
      const refused = [];
      open(await openZipEntries(f, refused), refused);
    });
    for (const id of ['studioView', 'studioZoom', 'studioScreen', 'studioScreenW', 'studioScreenH', 'studioGrid', 'studioGridStep'])
      $(id).addEventListener('change', () => { $('studioOwnScreen').hidden = $('studioScreen').value !== 'own'; if (state) render(); });
    $('studioUndo').addEventListener('click', () => { state.studio.undo(); keepSelection(); });
    $('studioRedo').addEventListener('click', () => { state.studio.redo(); keepSelection(); });
    $('studioDelete').addEventListener('click', removeSelected);
    $('studioSave').addEventListener('click', review);
    $('studioDownload').addEventListener('click', download);
    $('studioIntoFolder').addEventListener('click', saveIntoFolder);
    if (window.showDirectoryPicker) {
      $('studioWritable').hidden = false;
      $('studioWritable').addEventListener('click', async () => {
        let dir;
        try {
          dir = await window.showDirectoryPicker({ mode: 'readwrite' });
        } catch (_) {
          return; // the person chose nothing
        }
        const refused = [];
        open(await Folder.handleEntries(dir, refused), refused);
      });
    }
    $('studioCancel').addEventListener('click', () => { $('studioReview').hidden = true; });
    document.addEventListener('keydown', onKey);
    wireCanvas();
    wireCatalogue();
    wireWindowFields();
    window.addEventListener('resize', () => { if (state && !$('studio').hidden) render(); });
    render();
  }

  window.GaugeStudio = {
    attach, takesDrop, show, hide,
    // What the browser checks drive; a person's actions go through the same.
    openZip: async (bytes, name = 'panel.zip') => {
      const refused = [];
      return (await open(await openZipEntries(new File([bytes], name), refused), refused)) && refused;
    },
    state: () => state,
    edits: () => state.studio.edits(),
    messages: () => Array.from($('studioMessages').children, (d) => d.textContent),
    rewrite: () => rewrite(),
    // The bytes the last review would save.
    saved: () => state.saved,
    openedMs: () => state.openedMs,
    // Who drew the window last: 'bench' (its layout of the file as it
    // stands) or 'studio' (during a drag).
    drawnBy: () => state.drawnBy,
    opening: () => opening,
    draw: () => render(),
    // How each gauge of a window is drawn: live, by its face, or as a box.
    drawnAs: (section) => {
      state.section = section;
      $('studioView').value = 'window';
      render();
      return { ...drawnAs };
    },
    // The canvas's RGBA at a point in the window's units.
    pixel: (x, y) => {
      const w = currentWindow(), z = zoomOf(w), dpr = window.devicePixelRatio || 1;
      return Array.from($('studioCanvas').getContext('2d').getImageData(Math.floor(x * z * dpr), Math.floor(y * z * dpr), 1, 1).data);
    },
  };
})();
