// A short scripted flight of FlightGear's c172p, flown closed-loop over
// FlightGear's own WebSocket (/PropertyListener) and its telnet "props"
// server (for the aircraft's autostart): taxi, takeoff, climb, a turn, then
// throttle, carburettor heat, magneto and altimeter setting changes. Used by
// scripts/test-flightgear; fly() resolves when the flight's script has run.
import net from 'node:net';
import WebSocket from 'ws';

const watched = ['/orientation/pitch-deg', '/orientation/roll-deg', '/orientation/heading-deg',
                 '/instrumentation/airspeed-indicator/indicated-speed-kt', '/position/altitude-agl-ft',
                 '/engines/engine/rpm'];

// Runs Nasal code through the telnet server (FlightGear started with
// --allow-nasal-from-sockets).
export function nasal(port, code) {
  return new Promise((resolve, reject) => {
    const s = net.connect(port, '127.0.0.1', () => {
      s.write(`data\r\nnasal\r\n${code}\r\n##EOF##\r\n`);
      setTimeout(() => { s.end(); resolve(); }, 300);
    });
    s.on('error', reject);
  });
}

export class Simulator {
  constructor(url) {
    this.url = url;
    this.values = new Map();
  }

  open() {
    return new Promise((resolve, reject) => {
      this.ws = new WebSocket(this.url);
      this.ws.on('open', () => {
        for (const p of watched) this.ws.send(JSON.stringify({ command: 'addListener', node: p }));
        resolve();
      });
      this.ws.on('error', reject);
      this.ws.on('message', (data) => {
        try {
          const m = JSON.parse(data.toString());
          if (typeof m.path === 'string' && 'value' in m) this.values.set(m.path, m.value);
        } catch { /* not ours to judge */ }
      });
    });
  }

  set(node, value) { this.ws.send(JSON.stringify({ command: 'set', node, value })); }
  get(node) { this.ws.send(JSON.stringify({ command: 'get', node })); }
  value(path) { return Number(this.values.get(path) ?? 0); }
  close() { this.ws.terminate(); }
}

const clamp = (x, lo, hi) => Math.min(hi, Math.max(lo, x));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const angleDiff = (a, b) => ((a - b + 540) % 360) - 180;

// The script: [seconds from the start, what happens]. `log` gets one line
// per change of the controls.
export async function fly(sim, { telnetPort = 5401, log = () => {}, length = 200 } = {}) {
  await nasal(telnetPort, 'c172p.autostart();');
  await sleep(6000);
  sim.set('/controls/gear/brake-parking', 0);
  const runway = sim.value('/orientation/heading-deg');
  let rollTarget = 0, phase = 'taxi', throttle = 0.3;
  const step = (name, value) => { sim.set(name, value); log(`${name} = ${value}`); };
  const events = [
    [0,   () => step('/controls/engines/current-engine/throttle', (throttle = 0.3))],
    [15,  () => { phase = 'takeoff'; step('/controls/engines/current-engine/throttle', (throttle = 1.0)); }],
    [75,  () => { rollTarget = 20; log('turn: bank 20 degrees right'); }],
    [100, () => { rollTarget = 0; log('wings level'); }],
    [110, () => step('/controls/engines/current-engine/throttle', (throttle = 0.7))],
    [125, () => step('/controls/engines/current-engine/carb-heat', 1)],
    [140, () => step('/controls/engines/current-engine/carb-heat', 0)],
    [150, () => step('/controls/switches/magnetos', 2)],
    [160, () => step('/controls/switches/magnetos', 3)],
    [170, () => step('/instrumentation/altimeter/setting-inhg', 30.12)],
    [180, () => step('/controls/engines/current-engine/throttle', (throttle = 0.9))],
  ];
  const t0 = Date.now();
  let next = 0;
  for (;;) {
    const t = (Date.now() - t0) / 1000;
    while (next < events.length && events[next][0] <= t) events[next++][1]();
    if (t >= length) break;
    const ias = sim.value('/instrumentation/airspeed-indicator/indicated-speed-kt');
    const pitch = sim.value('/orientation/pitch-deg'), roll = sim.value('/orientation/roll-deg');
    const agl = sim.value('/position/altitude-agl-ft');
    const hdg = sim.value('/orientation/heading-deg');
    if (phase === 'takeoff' && agl > 150) phase = 'climb';
    // Elevator: nose on the ground until 55 kt, then a pitch that holds
    // about 75 kt; negative elevator is nose up.
    let pitchTarget = 0;
    if (phase !== 'taxi' && ias > 55) pitchTarget = phase === 'takeoff' ? 7 : clamp(4 + 0.6 * (ias - 75), -3, 10);
    const elevator = phase === 'taxi' || ias <= 55 ? 0 : clamp(-0.05 - 0.04 * (pitchTarget - pitch), -0.4, 0.3);
    sim.set('/controls/flight/elevator', elevator);
    sim.set('/controls/flight/aileron', clamp(0.03 * (rollTarget - roll), -0.5, 0.5));
    // Rudder: the runway heading on the ground.
    sim.set('/controls/flight/rudder', agl < 20 ? clamp(0.08 * angleDiff(runway, hdg), -1, 1) : 0);
    await sleep(100);
  }
  return { seconds: (Date.now() - t0) / 1000 };
}
