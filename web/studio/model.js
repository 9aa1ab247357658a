// The studio's editing model: a panel's windows and gauges in the window's
// size_mm units (the numbers the file writes), changed by operations that
// each become edits of the panel writer (bench/panel_writer.h), with undo and
// redo without limit.
//
// Each operation is one step of the history: the edits it sends to the
// writer and the state after it. Saving sends the edits of every step up to
// the current one, in order, through the writer with the file as it was
// opened, so the file changes only in the lines those edits touch.
//
// Classic script (the page) and CommonJS module (the unit tests).
'use strict';

(function (root) {
  const clone = (v) => JSON.parse(JSON.stringify(v));
  const int = (v) => Math.round(Number(v));

  // A window as the studio keeps it: {section, title, ident, sizeMm: [w, h]
  // | null, position, visible, color: [r, g, b] | null, file, pixelSize,
  // gauges: [{key, module, gauge, x, y, width, height}]}; width and height
  // are null where the line leaves them out (the gauge's default size).
  function makeDocument(windows) {
    return { windows: clone(windows) };
  }

  function findWindow(doc, section) {
    const w = doc.windows.find((each) => each.section.toLowerCase() === section.toLowerCase());
    if (!w) throw new Error('there is no window ' + section);
    return w;
  }
  function findGauge(w, key) {
    const g = w.gauges.find((each) => each.key.toLowerCase() === key.toLowerCase());
    if (!g) throw new Error(`${w.section} has no ${key}`);
    return g;
  }

  // The key the writer gives a gauge added to the window: the number after
  // the highest gauge number, as many digits as that key's (at least two).
  function nextKey(w) {
    let best = -1, digits = 2, prefix = 'gauge';
    for (const g of w.gauges) {
      const m = /^(gauge)(\d+)$/i.exec(g.key);
      if (!m) continue;
      const n = parseInt(m[2], 10);
      if (n > best) { best = n; digits = Math.max(2, m[2].length); prefix = m[1]; }
    }
    return prefix + String(best + 1).padStart(digits, '0');
  }

  // The size a gauge is shown at, in units: the line's, else its default.
  function sizeOf(g, defaults) {
    const d = defaults ? defaults(g) : null;
    return {
      width: g.width ?? (d ? d.width : 0),
      height: g.height ?? (d ? d.height : g.width ?? (d ? d.height : 0)),
    };
  }

  // ---- snapping -------------------------------------------------------------

  // Where a moved box lands: each axis takes the nearest of the other boxes'
  // edges (its own left or right edge on their left or right edges) within
  // `reach` units when `edges` is on, else the grid's nearest line when
  // `grid` is a step; else the position itself.
  function snapPosition(box, others, options = {}) {
    const { grid = 0, edges = false, reach = 4 } = options;
    const axis = (at, size, lines) => {
      let best = null;
      if (edges) {
        for (const line of lines) {
          for (const candidate of [line, line - size]) {
            const d = Math.abs(candidate - at);
            if (d <= reach && (best === null || d < Math.abs(best - at))) best = candidate;
          }
        }
      }
      if (best !== null) return best;
      return grid > 0 ? Math.round(at / grid) * grid : at;
    };
    const xs = [], ys = [];
    for (const o of others) { xs.push(o.x, o.x + o.width); ys.push(o.y, o.y + o.height); }
    return { x: int(axis(box.x, box.width, xs)), y: int(axis(box.y, box.height, ys)) };
  }

  // A box resized by dragging one of its handles ('n', 'ne', 'e', 'se', 's',
  // 'sw', 'w', 'nw') by (dx, dy) units from `start`; with `keep` the box keeps
  // its proportions (the larger change of the two sides leads), and the
  // opposite edge or corner stays put. Sides stay at least one unit.
  function resizeBox(start, handle, dx, dy, keep) {
    const west = handle.includes('w'), east = handle.includes('e');
    const north = handle.includes('n'), south = handle.includes('s');
    let width = start.width + (east ? dx : west ? -dx : 0);
    let height = start.height + (south ? dy : north ? -dy : 0);
    if (keep && start.width > 0 && start.height > 0) {
      const fx = width / start.width, fy = height / start.height;
      const f = (east || west) && (north || south) ? (Math.abs(fx - 1) >= Math.abs(fy - 1) ? fx : fy)
        : (east || west) ? fx : fy;
      width = start.width * f;
      height = start.height * f;
    }
    width = Math.max(1, int(width));
    height = Math.max(1, int(height));
    const x = west ? start.x + start.width - width : (north || south) && !east && keep ? int(start.x + (start.width - width) / 2) : start.x;
    const y = north ? start.y + start.height - height : (east || west) && !south && keep ? int(start.y + (start.height - height) / 2) : start.y;
    return { x, y, width, height };
  }

  // ---- the studio's history -------------------------------------------------

  class Studio {
    // `windows` as makeDocument takes them; `defaults(gauge)` gives the size
    // in units a gauge without its own is shown at.
    constructor(windows, defaults = null) {
      this.defaults = defaults;
      this.steps = [{ label: 'opened', edits: [], state: makeDocument(windows) }];
      this.at = 0;
      this.listeners = [];
    }

    get doc() { return this.steps[this.at].state; }
    window(section) { return findWindow(this.doc, section); }
    gauge(section, key) { return findGauge(this.window(section), key); }
    box(section, key) {
      const g = this.gauge(section, key);
      return { x: g.x, y: g.y, ...sizeOf(g, this.defaults) };
    }

    // Every edit up to the current step, for the writer.
    edits() {
      const out = [];
      for (let k = 1; k <= this.at; ++k) out.push(...this.steps[k].edits);
      return out;
    }
    canUndo() { return this.at > 0; }
    canRedo() { return this.at < this.steps.length - 1; }
    undo() { if (this.canUndo()) { --this.at; this.changed(); } return this; }
    redo() { if (this.canRedo()) { ++this.at; this.changed(); } return this; }
    // The current step taken back for good (the writer refused its edits).
    discard() {
      if (!this.canUndo()) return this;
      this.steps.length = this.at;
      --this.at;
      this.changed();
      return this;
    }
    onChange(f) { this.listeners.push(f); }
    changed() { for (const f of this.listeners) f(this); }

    // A new step after the current one: what was undone past it goes.
    // `change(state)` changes a copy of the state and returns the edits.
    step(label, change) {
      const state = clone(this.doc);
      const edits = change(state);
      if (!edits.length) return null;
      this.steps.length = this.at + 1;
      this.steps.push({ label, edits, state });
      ++this.at;
      this.changed();
      return this.steps[this.at];
    }

    // The last step changed in place (a drag that goes on, a key held
    // down): its edits and state replaced, no new step, when it has the
    // same label; a change back to where the step started takes it away.
    amend(label, change) {
      const last = this.steps[this.at];
      if (this.at === 0 || last.label !== label) return this.step(label, change);
      const state = clone(this.steps[this.at - 1].state);
      const edits = change(state);
      if (!edits.length) { this.steps.length = this.at; --this.at; this.changed(); return null; }
      this.steps.length = this.at + 1;
      this.steps[this.at] = { label, edits, state };
      this.changed();
      return last;
    }

    // Moves a gauge to (x, y) units. `join`, a drag's own token, makes the
    // drag one step however often it moves.
    move(section, key, x, y, join = null) {
      const label = `move ${section}:${key}` + (join ? '#' + join : '');
      const change = (state) => {
        const g = findGauge(findWindow(state, section), key);
        if (g.x === int(x) && g.y === int(y)) return [];
        g.x = int(x);
        g.y = int(y);
        return [`${section}:${g.key}=${g.x},${g.y}`];
      };
      return join ? this.amend(label, change) : this.step(label, change);
    }

    // Moves a gauge by (dx, dy) units: one a press of an arrow key, ten with Shift.
    nudge(section, key, dx, dy) {
      const g = this.gauge(section, key);
      return this.move(section, key, g.x + dx, g.y + dy);
    }

    // Gives a gauge a box in units (a resize: its line gets width and height).
    place(section, key, box, join = null) {
      const label = `resize ${section}:${key}` + (join ? '#' + join : '');
      const change = (state) => {
        const g = findGauge(findWindow(state, section), key);
        g.x = int(box.x);
        g.y = int(box.y);
        g.width = Math.max(1, int(box.width));
        g.height = Math.max(1, int(box.height));
        return [`${section}:${g.key}=${g.x},${g.y},${g.width},${g.height}`];
      };
      return join ? this.amend(label, change) : this.step(label, change);
    }

    // Adds a gauge at (x, y) units, with its default size unless a size is
    // given; returns its key (the writer's next free gaugeNN).
    add(section, module, gauge, x, y, width = null, height = null) {
      let key = null;
      this.step(`add ${section}:${module}!${gauge}`, (state) => {
        const w = findWindow(state, section);
        key = nextKey(w);
        const g = { key, module, gauge, x: int(x), y: int(y), width: width === null ? null : int(width),
                    height: height === null ? null : int(height) };
        w.gauges.push(g);
        const size = width === null ? '' : `,${g.width}` + (height === null ? '' : `,${g.height}`);
        return [`${section}:gauge=${module}!${gauge},${g.x},${g.y}${size}`];
      });
      return key;
    }

    remove(section, key) {
      return this.step(`delete ${section}:${key}`, (state) => {
        const w = findWindow(state, section);
        const g = findGauge(w, key);
        w.gauges = w.gauges.filter((each) => each !== g);
        return [`${section}:${g.key}=delete`];
      });
    }

    // A window's size_mm ([w] or [w, h]), position (0..8), visible (0/1),
    // background colour ([r, g, b]) or background bitmap (a file name).
    setWindow(section, field, value) {
      return this.step(`${field} ${section}`, (state) => {
        const w = findWindow(state, section);
        switch (field) {
        case 'size_mm': {
          const v = value.map(int);
          if (!(v[0] > 0) || (v.length > 1 && !(v[1] > 0))) throw new Error('size_mm takes sizes above 0');
          w.sizeMm = v.length > 1 ? v : [v[0], null];
          return [`${section}:size_mm=${v.join(',')}`];
        }
        case 'position': {
          const v = int(value);
          if (!(v >= 0 && v <= 8)) throw new Error('position runs from 0 to 8');
          w.position = v;
          return [`${section}:position=${v}`];
        }
        case 'visible':
          w.visible = value ? 1 : 0;
          return [`${section}:visible=${w.visible}`];
        case 'background_color': {
          const v = value.map(int);
          if (v.length !== 3 || v.some((c) => !(c >= 0 && c <= 255))) throw new Error('a colour is three numbers from 0 to 255');
          w.color = v;
          return [`${section}:background_color=${v.join(',')}`];
        }
        case 'file':
          if (!/^[^\r\n=;]+$/.test(value)) throw new Error('a background is a file name');
          w.file = value;
          return [`${section}:file=${value}`];
        default:
          throw new Error('no such window field ' + field);
        }
      });
    }
  }

  const api = { makeDocument, nextKey, sizeOf, snapPosition, resizeBox, Studio };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.StudioModel = api;
})(this);
