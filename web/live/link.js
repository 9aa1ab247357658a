// The live link to a FlightGear: its own WebSocket at /PropertyListener
// carries every property the mapping names (a listener each, and a `get` of
// the switches every second, as listeners miss one-off changes); our
// variables come out interpolated at the page's update rate; our gauges' key
// events go back as property sets. It reconnects by itself, and drops and
// counts what it cannot take. A classic script: window.LiveLink in the page,
// module.exports in Node (the unit tests hand it a stand-in WebSocket and
// clock).
'use strict';

(function (root, factory) {
  if (typeof module === 'object' && module.exports) module.exports = factory(require('./mapping.js'));
  else root.LiveLink = factory(root.LiveMapping);
  (typeof module === 'object' && module.exports ? module.exports : root.LiveLink).factory = factory;
})(typeof self !== 'undefined' ? self : this, function (LiveMapping) {
  const { toVariable, eventValue, canonical } = LiveMapping;

  const limits = {
    messageBytes: 4096,   // longer messages are dropped unread
    perSecond: 2000,      // messages taken a second; the rest dropped as a flood
    samples: 8,           // kept a property, for interpolation
    delayMs: 120,         // shown this far behind the newest sample, so there is one to go to
    staleMs: 1500,        // no message for this long: stale (the gets answer every second)
    switchPollMs: 1000,
    retryMs: [500, 1000, 2000, 4000],
    holdUpdates: 2,       // a hold lets go this many updates after the last event
  };

  // "host", "host:port" or "[v6]:port"; nothing else, so the address only
  // ever becomes the link's own ws:// URL. Returns the URL or throws.
  function linkUrl(address, defaultPort = 8080) {
    const text = String(address).trim();
    const m = /^(?:([A-Za-z0-9](?:[A-Za-z0-9-]{0,62}[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,62}[A-Za-z0-9])?)*)|\[([0-9A-Fa-f:.]{2,45})\])(?::(\d{1,5}))?$/.exec(text);
    if (!m || text.length > 260) throw new Error(`not an address: give a host and a port, like 127.0.0.1:8080`);
    const port = m[3] === undefined ? defaultPort : Number(m[3]);
    if (!(port >= 1 && port <= 65535)) throw new Error(`not a port: ${m[3]}`);
    const host = m[1] !== undefined ? m[1] : `[${m[2]}]`;
    return `ws://${host}:${port}/PropertyListener`;
  }

  const wrapLerp = (a, b, t, turn) => {
    let d = (b - a) % turn;
    if (d > turn / 2) d -= turn;
    if (d < -turn / 2) d += turn;
    let v = a + d * t;
    v = ((v % turn) + turn) % turn;
    return v;
  };

  class Link {
    // options: {mapping (parsed), url, WebSocket, now () => ms, onChange}
    constructor(options) {
      this.mapping = options.mapping;
      this.url = options.url;
      this.WebSocket = options.WebSocket;
      this.now = options.now || (() => performance.now());
      this.setTimer = options.setTimeout || ((f, ms) => setTimeout(f, ms));
      this.clearTimer = options.clearTimeout || ((t) => clearTimeout(t));
      this.onChange = options.onChange || (() => {});
      this.byPath = new Map(); // canonical path -> {samples: [[t, value]], last}
      for (const p of this.mapping.properties) this.byPath.set(canonical(p), { samples: [], last: undefined });
      this.state = 'off';
      this.dropped = { malformed: 0, oversized: 0, type: 0, nonfinite: 0, flood: 0 };
      this.received = 0;
      this.lastMessageAt = -Infinity;
      this.sent = [];        // the last commands sent, newest last
      this.holds = new Map(); // key -> updates since its last event
      this.attempt = 0;
      this.socket = null;
      this.timer = null;
      this.poller = null;
      this.window = { start: -Infinity, count: 0 };
    }

    start() {
      if (this.state !== 'off') return;
      this.open('connecting');
    }

    stop() {
      this.state = 'off';
      if (this.timer) this.clearTimer(this.timer);
      if (this.poller) this.clearTimer(this.poller);
      this.timer = this.poller = null;
      const s = this.socket;
      this.socket = null;
      if (s) { s.onopen = s.onmessage = s.onclose = s.onerror = null; try { s.close(); } catch { /* closing anyway */ } }
      this.onChange();
    }

    open(state) {
      this.state = state;
      this.onChange();
      let s;
      try {
        s = new this.WebSocket(this.url);
      } catch {
        this.retry();
        return;
      }
      this.socket = s;
      s.onopen = () => {
        if (this.socket !== s) return;
        this.attempt = 0;
        for (const p of this.mapping.properties) this.send({ command: 'addListener', node: p });
        for (const p of this.mapping.properties) this.send({ command: 'get', node: p });
        this.poll();
      };
      s.onmessage = (e) => { if (this.socket === s) this.message(e.data); };
      s.onclose = () => { if (this.socket === s) this.lost(); };
      s.onerror = () => {};
    }

    lost() {
      const s = this.socket;
      this.socket = null;
      if (s) s.onopen = s.onmessage = s.onclose = s.onerror = null;
      if (this.poller) this.clearTimer(this.poller);
      this.poller = null;
      if (this.state === 'off') return;
      this.retry();
    }

    retry() {
      this.state = 'reconnecting';
      this.onChange();
      const wait = limits.retryMs[Math.min(this.attempt++, limits.retryMs.length - 1)];
      this.timer = this.setTimer(() => { this.timer = null; if (this.state !== 'off') this.open('reconnecting'); }, wait);
    }

    poll() {
      for (const p of this.mapping.switches) this.send({ command: 'get', node: p });
      this.poller = this.setTimer(() => { this.poller = null; if (this.socket) this.poll(); }, limits.switchPollMs);
    }

    send(command) {
      if (!this.socket || this.socket.readyState !== 1) return false;
      this.socket.send(JSON.stringify(command));
      if (command.command === 'set') {
        this.sent.push(command);
        if (this.sent.length > 50) this.sent.shift();
      }
      return true;
    }

    // One message from the simulator; anything that is not one listener
    // message of a property we asked for, with a finite number or a
    // boolean, is dropped and counted.
    message(data) {
      const t = this.now();
      if (t - this.window.start >= 1000) this.window = { start: t, count: 0 };
      if (++this.window.count > limits.perSecond) { ++this.dropped.flood; return; }
      if (typeof data !== 'string') { ++this.dropped.type; return; }
      if (data.length > limits.messageBytes) { ++this.dropped.oversized; return; }
      let m;
      try { m = JSON.parse(data); } catch { ++this.dropped.malformed; return; }
      if (!m || typeof m !== 'object' || Array.isArray(m) || typeof m.path !== 'string') { ++this.dropped.malformed; return; }
      this.lastMessageAt = t;
      ++this.received;
      if (this.state !== 'live') { this.state = 'live'; this.onChange(); }
      const p = this.byPath.get(canonical(m.path));
      if (!p) return; // a property we did not ask for
      if (!('value' in m)) return; // a node with no value (a branch)
      let v = m.value;
      if (typeof v === 'string' && /^[+-]?(nan|inf(inity)?)$/i.test(v.trim())) { ++this.dropped.nonfinite; return; }
      if (typeof v !== 'number' && typeof v !== 'boolean') { ++this.dropped.type; return; }
      if (typeof v === 'number' && !Number.isFinite(v)) { ++this.dropped.nonfinite; return; }
      p.last = v;
      p.samples.push([t, typeof v === 'boolean' ? +v : v]);
      if (p.samples.length > limits.samples) p.samples.shift();
    }

    // The property's value at time t, between its samples (a switch: the
    // newest). undefined before the first sample.
    valueAt(path, t, interpolate, turn) {
      const p = this.byPath.get(canonical(path));
      if (!p || !p.samples.length) return undefined;
      const s = p.samples;
      if (!interpolate) return p.last;
      const at = t - limits.delayMs;
      if (at >= s[s.length - 1][0]) return s[s.length - 1][1];
      if (at <= s[0][0]) return s[0][1];
      for (let k = s.length - 1; k > 0; --k) {
        const [t0, v0] = s[k - 1], [t1, v1] = s[k];
        if (at >= t0) {
          const f = t1 > t0 ? (at - t0) / (t1 - t0) : 1;
          return turn ? wrapLerp(v0, v1, f, turn) : v0 + (v1 - v0) * f;
        }
      }
      return s[s.length - 1][1];
    }

    // Our variables for one update at time t: [[token, value]]; a variable
    // whose property has not come yet is left out.
    values(t = this.now()) {
      const out = [];
      for (const v of this.mapping.variables) {
        const raw = this.valueAt(v.property, t, !v.isSwitch && v.bit < 0 && v.convert !== 'bool', v.wrap);
        if (raw === undefined) continue;
        const x = toVariable(v, raw);
        if (Number.isFinite(x)) out.push([v.token, x]);
      }
      for (const f of this.mapping.fixed) out.push([f.token, f.value]);
      return out;
    }

    // A key event a gauge sent: the mapped property set; false when the
    // mapping has nothing for it or the link is not open.
    keyEvent(key, value) {
      const e = this.mapping.events.get(key);
      if (!e) return false;
      if (e.action === 'hold') {
        const held = this.holds.has(key);
        this.holds.set(key, 0);
        return held ? true : this.send({ command: 'set', node: e.property, value: 1 });
      }
      const reading = this.byPath.get(canonical(e.reading || e.property));
      const present = reading ? reading.last : undefined;
      const next = eventValue(e, value, present);
      if (!Number.isFinite(next)) return false;
      // Taken as the present value until the simulator says otherwise, so
      // steps in quick succession add up.
      if (reading && (e.action === 'step' || e.action === 'toggle')) reading.last = next;
      return this.send({ command: 'set', node: e.property, value: next });
    }

    // Once an update: a hold lets go two updates after its last event.
    update() {
      for (const [key, n] of this.holds) {
        if (n + 1 >= limits.holdUpdates) {
          this.holds.delete(key);
          this.send({ command: 'set', node: this.mapping.events.get(key).property, value: 0 });
        } else this.holds.set(key, n + 1);
      }
    }

    // {state, age (ms since the last message, or null), dropped, received}
    status(t = this.now()) {
      let state = this.state;
      const age = Number.isFinite(this.lastMessageAt) ? t - this.lastMessageAt : null;
      if (state === 'live' && age !== null && age > limits.staleMs) state = 'stale';
      return { state, age, dropped: { ...this.dropped }, received: this.received };
    }
  }

  // The link with its socket in a worker, so that however many messages
  // come, the page's own thread sees at most one batch every
  // `batchMs`: the worker's Link takes, checks and counts them, and sends
  // the new samples and its state; the page's Link (a mirror with no socket
  // of its own) interpolates them and turns key events into sets, which the
  // worker sends.
  const batchMs = 40;

  function workerMain(LiveMapping, LiveLink) {
    let link = null, posted = new Map();
    const clock = () => performance.timeOrigin + performance.now();
    function batch() {
      if (!link) return;
      const samples = [];
      for (const [path, p] of link.byPath) {
        const since = posted.get(path) || -Infinity;
        const fresh = p.samples.filter(([t]) => t > since);
        if (fresh.length) { samples.push([path, fresh, p.last]); posted.set(path, fresh[fresh.length - 1][0]); }
      }
      self.postMessage({ samples, state: link.state, lastMessageAt: link.lastMessageAt, dropped: link.dropped, received: link.received });
    }
    self.onmessage = (e) => {
      const m = e.data;
      if (m.start) {
        link = new LiveLink.Link({ mapping: m.start.mapping, url: m.start.url, WebSocket: self.WebSocket, now: clock, onChange: batch });
        link.start();
        setInterval(batch, m.start.batchMs);
      } else if (m.send && link) link.send(m.send);
      else if (m.stop && link) { link.stop(); link = null; }
    };
  }

  // Starts the link in a worker made from these very sources; null where a
  // worker cannot start (the caller then runs a Link itself).
  function startInWorker(options) {
    let worker;
    try {
      const source = `'use strict';\nconst LiveMapping = (${LiveMapping.factory})();\n` +
                     `const LiveLink = (${api.factory})(LiveMapping);\n(${workerMain})(LiveMapping, LiveLink);\n`;
      const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
      worker = new Worker(url);
      URL.revokeObjectURL(url);
    } catch {
      return null;
    }
    const mirror = new Link({ ...options, WebSocket: null });
    const origin = performance.timeOrigin;
    mirror.state = 'connecting';
    mirror.open = () => {};
    mirror.worker = worker;
    mirror.send = function (command) {
      if (this.state !== 'live') return false;
      worker.postMessage({ send: command });
      if (command.command === 'set') {
        this.sent.push(command);
        if (this.sent.length > 50) this.sent.shift();
      }
      return true;
    };
    mirror.stop = function () {
      this.state = 'off';
      worker.postMessage({ stop: true });
      worker.terminate();
      this.onChange();
    };
    worker.onmessage = (e) => {
      if (mirror.state === 'off') return;
      const m = e.data;
      for (const [path, fresh, last] of m.samples) {
        const p = mirror.byPath.get(path);
        if (!p) continue;
        for (const [t, v] of fresh) p.samples.push([t - origin, v]);
        while (p.samples.length > limits.samples) p.samples.shift();
        p.last = last;
      }
      const changed = m.state !== mirror.state;
      mirror.state = m.state;
      mirror.lastMessageAt = m.lastMessageAt - origin;
      mirror.dropped = m.dropped;
      mirror.received = m.received;
      if (changed) mirror.onChange();
    };
    worker.postMessage({ start: { mapping: options.mapping, url: options.url, batchMs } });
    return mirror;
  }

  const api = { Link, linkUrl, limits, startInWorker };
  return api;
});
