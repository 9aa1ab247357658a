// The mapping file of the live link: which simulator property feeds each of
// our variables (with its unit conversion), and what each key event our
// gauges send does to a property. parseMapping(text, variables) returns
// {variables, fixed, events, properties} or throws MappingError naming the
// line. A classic script: window.LiveMapping in the page, module.exports in
// Node (the unit tests).
'use strict';

(function (root, factory) {
  if (typeof module === 'object' && module.exports) module.exports = factory();
  else root.LiveMapping = factory();
  // The source of the whole, for the link's worker (web/live/link.js).
  (typeof module === 'object' && module.exports ? module.exports : root.LiveMapping).factory = factory;
})(typeof self !== 'undefined' ? self : this, function () {
  // Named conversions: a property's value to our variable's units.
  const conversions = {
    'none':            (x) => x,
    'degF-to-Rankine': (x) => x + 459.67,
    'degC-to-Rankine': (x) => x * 1.8 + 491.67,
    'psi-to-psf':      (x) => x * 144,
    'inHg-to-psf':     (x) => x * 70.726,
    'ft-to-m':         (x) => x * 0.3048,
    'fpm-to-vs':       (x) => x * 0.3048 / 60 * 256, // feet a minute to 1/256 m/s
    'mps-to-vs':       (x) => x * 256,
    'kmh-to-kt':       (x) => x / 1.852,
    'bool':            (x) => (x ? 1 : 0),
  };
  const actions = ['set', 'step', 'toggle', 'hold'];
  // Longest line and property path taken: a mapping is a short text.
  const maxLine = 1000, maxPath = 200, maxStatements = 500;

  class MappingError extends Error {
    constructor(line, message) {
      super(`line ${line}: ${message}`);
      this.line = line;
    }
  }

  // Words of a line; a double-quoted text is one word (no escapes).
  function words(line, at) {
    const out = [];
    const re = /\s*(?:"([^"]*)"|(\S+))/gy;
    let m;
    while (re.lastIndex < line.length && (m = re.exec(line))) {
      if (m[1] !== undefined) out.push({ text: m[1], quoted: true });
      else if (m[2] !== undefined) {
        if (m[2].includes('"')) throw new MappingError(at, `a quotation mark not closed in ${JSON.stringify(m[2])}`);
        out.push({ text: m[2], quoted: false });
      } else break;
    }
    if (re.lastIndex < line.length && line.slice(re.lastIndex).trim()) throw new MappingError(at, 'a quotation mark not closed');
    return out;
  }

  function number(word, at, what) {
    if (!word || word.quoted || !/^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(word.text))
      throw new MappingError(at, `${what} takes a number, not ${word ? JSON.stringify(word.text) : 'nothing'}`);
    return Number(word.text);
  }

  // A property path as FlightGear writes them: /a/b[0]/c-d.
  function property(word, at) {
    const text = word ? word.text : '';
    if (!word || word.quoted || text.length > maxPath || !/^(\/[A-Za-z_][A-Za-z0-9_.-]*(\[\d{1,4}\])?)+$/.test(text))
      throw new MappingError(at, `not a property path: ${JSON.stringify(text)} (like /engines/engine[0]/rpm)`);
    return text;
  }

  // FlightGear's listeners name a node without its [0]s.
  function canonical(path) { return path.replace(/\[0\]/g, ''); }

  function keyCode(word, at) {
    if (!word || !/^0x[0-9A-Fa-f]{1,8}$/.test(word.text))
      throw new MappingError(at, `a key event is written in hexadecimal, like 0x100A1, not ${word ? JSON.stringify(word.text) : 'nothing'}`);
    return parseInt(word.text, 16);
  }

  // `variables` lists our variables: [{name, token}]; a name or a token
  // number is taken.
  function parseMapping(text, variables) {
    if (typeof text !== 'string') throw new MappingError(0, 'the mapping is not text');
    const byName = new Map(variables.map((v) => [v.name.toLowerCase().replace(/-/g, '_'), v.token]));
    const out = { variables: [], fixed: [], events: new Map(), properties: new Set(), switches: new Set() };
    const seen = new Map(); // token -> line
    const lines = text.split(/\r?\n/);
    let statements = 0;
    lines.forEach((raw, k) => {
      const at = k + 1;
      if (raw.length > maxLine) throw new MappingError(at, `a line of ${raw.length} characters (at most ${maxLine})`);
      const hash = raw.search(/#(?=(?:[^"]*"[^"]*")*[^"]*$)/);
      const w = words(hash >= 0 ? raw.slice(0, hash) : raw, at);
      if (!w.length) return;
      if (++statements > maxStatements) throw new MappingError(at, `more than ${maxStatements} statements`);
      const head = w[0].text;
      if (head === 'variable') {
        const name = w[1] ? w[1].text : '';
        const token = byName.has(name.toLowerCase().replace(/-/g, '_')) ? byName.get(name.toLowerCase().replace(/-/g, '_'))
                    : /^\d{1,5}$/.test(name) ? Number(name) : undefined;
        if (token === undefined) throw new MappingError(at, `no variable of ours is called ${JSON.stringify(name)}`);
        if (seen.has(token)) throw new MappingError(at, `${name} is mapped already on line ${seen.get(token)}`);
        seen.set(token, at);
        const how = w[2] ? w[2].text : '';
        if (how === 'fixed') {
          const value = number(w[3], at, 'fixed');
          if (!w[4] || w[4].text !== 'no' || !w[5] || w[5].text !== 'source')
            throw new MappingError(at, 'a fixed variable is marked: fixed <value> no source ["why"]');
          if (w.length > 7 || (w[6] && !w[6].quoted)) throw new MappingError(at, `after "no source" only a quoted reason, not ${JSON.stringify(w[6].text)}`);
          out.fixed.push({ name, token, value, why: w[6] ? w[6].text : '', line: at });
          return;
        }
        if (how !== 'from') throw new MappingError(at, `a variable comes "from" a property or is "fixed", not ${JSON.stringify(how)}`);
        const v = { name, token, property: property(w[3], at), scale: 1, offset: 0, convert: 'none', bit: -1,
                    isSwitch: false, wrap: 0, standIn: '', line: at };
        for (let i = 4; i < w.length;) {
          const word = w[i].text;
          if (word === 'scale') { v.scale = number(w[i + 1], at, 'scale'); i += 2; }
          else if (word === 'offset') { v.offset = number(w[i + 1], at, 'offset'); i += 2; }
          else if (word === 'convert') {
            const c = w[i + 1] ? w[i + 1].text : '';
            if (!Object.hasOwn(conversions, c))
              throw new MappingError(at, `no conversion called ${JSON.stringify(c)} (there are ${Object.keys(conversions).join(', ')})`);
            v.convert = c;
            i += 2;
          } else if (word === 'bit') {
            const b = number(w[i + 1], at, 'bit');
            if (!Number.isInteger(b) || b < 0 || b > 30) throw new MappingError(at, `bit takes 0 to 30, not ${w[i + 1].text}`);
            v.bit = b;
            i += 2;
          } else if (word === 'switch') { v.isSwitch = true; i += 1; }
          else if (word === 'wrap') {
            v.wrap = number(w[i + 1], at, 'wrap');
            if (!(v.wrap > 0)) throw new MappingError(at, `wrap takes a turn above 0, not ${w[i + 1].text}`);
            i += 2;
          }
          else if (word === 'stand-in') {
            if (!w[i + 1] || !w[i + 1].quoted) throw new MappingError(at, 'stand-in takes a quoted reason');
            v.standIn = w[i + 1].text;
            i += 2;
          } else throw new MappingError(at, `${JSON.stringify(word)} is not scale, offset, convert, bit, switch, wrap or stand-in`);
        }
        out.variables.push(v);
        out.properties.add(v.property);
        if (v.isSwitch) out.switches.add(v.property);
      } else if (head === 'event') {
        const key = keyCode(w[1], at);
        if (out.events.has(key)) throw new MappingError(at, `0x${key.toString(16).toUpperCase()} is mapped already on line ${out.events.get(key).line}`);
        const action = w[2] ? w[2].text : '';
        if (!actions.includes(action)) throw new MappingError(at, `an event does set, step, toggle or hold, not ${JSON.stringify(action)}`);
        const e = { key, action, property: property(w[3], at), reading: '', scale: 1, offset: 0, by: 0, range: null, line: at };
        let i = 4;
        if (action === 'step') { e.by = number(w[4], at, 'step'); i = 5; }
        while (i < w.length) {
          const word = w[i].text;
          if (word === 'range') {
            const lo = number(w[i + 1], at, 'range'), hi = number(w[i + 2], at, 'range');
            if (!(lo <= hi)) throw new MappingError(at, `a range runs from low to high, not ${lo} to ${hi}`);
            e.range = [lo, hi];
            i += 3;
          } else if (word === 'reading' && (action === 'step' || action === 'toggle')) {
            e.reading = property(w[i + 1], at);
            i += 2;
          } else if ((word === 'scale' || word === 'offset') && action === 'set') {
            e[word] = number(w[i + 1], at, word);
            i += 2;
          } else throw new MappingError(at, `${JSON.stringify(word)} does not go with ${action}`);
        }
        if (!e.reading) e.reading = e.property;
        out.events.set(key, e);
        // The present value step and toggle start from, read as a switch.
        if (action === 'step' || action === 'toggle') { out.properties.add(e.reading); out.switches.add(e.reading); }
      } else throw new MappingError(at, `a line starts with "variable" or "event", not ${JSON.stringify(head)}`);
    });
    if (!out.variables.length) throw new MappingError(lines.length, 'no variable comes from a property');
    return out;
  }

  // Our variable's value from a property's value (a finite number or a
  // boolean); NaN when the property's value cannot be one.
  function toVariable(v, value) {
    let x = typeof value === 'boolean' ? (value ? 1 : 0) : value;
    if (typeof x !== 'number' || !Number.isFinite(x)) return NaN;
    if (v.bit >= 0) x = Math.floor(x) >> v.bit & 1;
    const y = conversions[v.convert](x) * v.scale + v.offset;
    return Number.isFinite(y) ? y : NaN;
  }

  const clamp = (x, range) => (range ? Math.min(range[1], Math.max(range[0], x)) : x);

  // The property value a key event asks for: `present` is the property's
  // last known value (undefined when none came yet). For hold, the value
  // while the event repeats (1); the link sets 0 two updates after the last.
  function eventValue(e, eventValue, present) {
    switch (e.action) {
      case 'set': return clamp(eventValue * e.scale + e.offset, e.range);
      case 'step': {
        const base = typeof present === 'boolean' ? +present : Number.isFinite(present) ? present : e.range ? e.range[0] : 0;
        return clamp(base + e.by, e.range);
      }
      // As numbers, which a property of any type takes.
      case 'toggle': return (typeof present === 'boolean' ? present : Number.isFinite(present) && present !== 0) ? 0 : 1;
      case 'hold': return 1;
    }
    return undefined;
  }

  return { parseMapping, toVariable, eventValue, canonical, conversions, MappingError };
});
