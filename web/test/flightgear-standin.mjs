// A stand-in for FlightGear's WebSocket /PropertyListener (the npm library
// `ws`), replaying a fixture recorded from the real simulator
// (tests/live/*.messages): it answers addListener with the property's
// present value and then every change the fixture holds, answers get with
// the present value, and keeps every set it is sent. On 127.0.0.1 only.
import { WebSocketServer } from 'ws';

const canonical = (path) => path.replace(/\[0\]/g, '');

// The fixture: a header line {paths, types}, then [ms, path index, value].
export function readFixture(text) {
  const lines = text.split('\n').filter(Boolean);
  const header = JSON.parse(lines[0]);
  const entries = lines.slice(1).map((l) => JSON.parse(l));
  return { paths: header.paths, types: header.types, entries };
}

export class StandIn {
  constructor(fixture, { port = 0 } = {}) {
    this.fixture = fixture;
    this.port = port;
    this.sets = [];
    this.received = [];
    this.clients = new Set();
    this.paused = false;
    this.heldAt = null;
  }

  // Listens (again, on the same port after a stop) and starts the replay
  // from the fixture's beginning, or from `fromMs`.
  start(fromMs = 0) {
    this.present = new Map(); // canonical path -> {path, value, type}
    this.next = 0;
    this.startedAt = Date.now() - fromMs;
    this.advance(fromMs);
    return new Promise((resolve, reject) => {
      this.server = new WebSocketServer({ host: '127.0.0.1', port: this.port, path: '/PropertyListener' });
      this.server.on('listening', () => { this.port = this.server.address().port; resolve(this.port); });
      this.server.on('error', reject);
      this.server.on('connection', (ws) => this.connection(ws));
      this.timer = setInterval(() => this.tick(), 10);
    });
  }

  // The replay's clock: ms since the fixture's start.
  now() { return this.heldAt !== null ? this.heldAt : Date.now() - this.startedAt; }

  advance(to, send) {
    const { entries, paths, types } = this.fixture;
    while (this.next < entries.length && entries[this.next][0] <= to) {
      const [, i, value] = entries[this.next++];
      const p = { path: paths[i], value, type: types[i] };
      this.present.set(canonical(p.path), p);
      if (send) for (const ws of this.clients) if (ws.listening.has(canonical(p.path))) this.send(ws, p);
    }
  }

  tick() { if (!this.paused) this.advance(this.now(), true); }

  message(p) {
    const name = p.path.slice(p.path.lastIndexOf('/') + 1);
    return JSON.stringify({ path: p.path, name, value: p.value, type: p.type, index: 0, ts: this.now() / 1000, nChildren: 0 });
  }

  send(ws, p) { if (ws.readyState === 1) ws.send(this.message(p)); }

  connection(ws) {
    ws.listening = new Set();
    this.clients.add(ws);
    ws.on('close', () => this.clients.delete(ws));
    ws.on('message', (data) => {
      let c;
      try { c = JSON.parse(data.toString()); } catch { return; }
      this.received.push(c);
      if (this.received.length > 10000) this.received.shift();
      const path = typeof c.node === 'string' ? canonical(c.node) : '';
      if (c.command === 'addListener') {
        ws.listening.add(path);
        if (!this.paused && this.present.has(path)) this.send(ws, this.present.get(path));
      } else if (c.command === 'get') {
        if (!this.paused && this.present.has(path)) setTimeout(() => { if (!this.paused) this.send(ws, this.present.get(path)); }, 50);
      } else if (c.command === 'set') {
        this.sets.push({ node: c.node, value: c.value, at: Date.now() });
      }
    });
  }

  // Sends nothing at all (no changes, no answers) until resume().
  pause() { this.paused = true; }
  resume() { this.paused = false; }
  // Holds the replay at its present moment (answers still come), or lets it run on.
  hold() { this.heldAt = this.now(); }
  release() { if (this.heldAt !== null) { this.startedAt = Date.now() - this.heldAt; this.heldAt = null; } }

  // Moves the replay on to `toMs` at once: the changes between are not
  // sent, the present values after them are.
  jump(toMs) {
    this.advance(toMs, false);
    if (this.heldAt !== null) this.heldAt = toMs;
    else this.startedAt = Date.now() - toMs;
    for (const ws of this.clients) for (const path of ws.listening) if (this.present.has(path)) this.send(ws, this.present.get(path));
  }

  // Raw text to every client, as if the simulator had sent it.
  inject(text) { for (const ws of this.clients) if (ws.readyState === 1) ws.send(text); }

  // The present values: [{path, value, type}].
  values() { return [...this.present.values()]; }

  // Ends every connection abruptly (as FlightGear's 1006) and stops listening.
  stop() {
    clearInterval(this.timer);
    for (const ws of this.clients) ws.terminate();
    this.clients.clear();
    return new Promise((resolve) => this.server.close(() => resolve()));
  }
}
