// The page against a real FlightGear (scripts/test-flightgear runs it inside
// the loopback-only network namespace, FlightGear already started):
//
//   node web/test/flightgear.mjs check <page folder> <address> <telnet port> <screenshot.png>
//     flies a short scripted flight with the page connected and asserts that
//     every gauge follows FlightGear's own instrument values within 2 % of
//     its scale, that a click on our magneto switch changes FlightGear's
//     magnetos and its rpm drops, and that a throttle drag raises its rpm;
//     prints the latency from a property change to our needle, the feed
//     rate and the page's CPU time.
//   node web/test/flightgear.mjs record <page folder> <address> <telnet port> <out stem>
//     flies the whole scripted flight and writes <out stem>.messages (what
//     FlightGear sent, for the stand-in) and <out stem>.txt (the page's
//     recording, a bench scenario).
import { writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { createRequire } from 'node:module';
import WebSocket from 'ws';
import { launchChromium } from './chromium.mjs';
import { Simulator, fly } from './flightgear-flight.mjs';
import { compareElements, gaugeArea, dragOn } from './live-checks.mjs';

const require = createRequire(import.meta.url);
const { parseMapping, toVariable, canonical } = require('../live/mapping.js');

const [mode, pageDir, address, telnet, out] = process.argv.slice(2);
if (!out || !['check', 'record'].includes(mode)) {
  console.error('usage: node web/test/flightgear.mjs check|record <page folder> <host:port> <telnet port> <screenshot.png|out stem>');
  process.exit(2);
}
const url = `ws://${address}/PropertyListener`;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) ++failures;
  return ok;
}

// Every message FlightGear sends for the mapping's properties, with its
// arrival time: the same listeners and switch gets as the page.
class Tap {
  constructor(mapping) {
    this.mapping = mapping;
    this.paths = [...mapping.properties];
    this.log = [];
    this.latest = new Map(); // canonical path -> [[t, value]] (the last 64)
    this.t0 = Date.now();
  }
  open() {
    return new Promise((resolve, reject) => {
      this.ws = new WebSocket(url);
      this.ws.on('open', () => {
        for (const p of this.paths) this.ws.send(JSON.stringify({ command: 'addListener', node: p }));
        for (const p of this.paths) this.ws.send(JSON.stringify({ command: 'get', node: p }));
        this.poll = setInterval(() => {
          for (const p of this.mapping.switches) this.ws.send(JSON.stringify({ command: 'get', node: p }));
        }, 1000);
        resolve();
      });
      this.ws.on('error', reject);
      this.ws.on('message', (data) => {
        const t = Date.now() - this.t0;
        const m = JSON.parse(data.toString());
        if (typeof m.path !== 'string' || !('value' in m)) return;
        this.log.push([t, m.path, m.value, m.type]);
        const list = this.latest.get(canonical(m.path)) || [];
        list.push([t, m.value]);
        if (list.length > 64) list.shift();
        this.latest.set(canonical(m.path), list);
      });
    });
  }
  value(path, t = Date.now() - this.t0) {
    const list = this.latest.get(canonical(path)) || [];
    let v;
    for (const [at, x] of list) if (at <= t) v = x;
    return v;
  }
  close() { clearInterval(this.poll); this.ws.terminate(); }
  // The fixture: a header of paths and types, then [ms, path index, value].
  text() {
    const paths = [...new Set(this.log.map((e) => e[1]))];
    const types = Object.fromEntries(this.log.map((e) => [e[1], e[3]]));
    const lines = [JSON.stringify({ recorded: 'FlightGear 2020.3 c172p over its WebSocket /PropertyListener, the page\'s listeners and switch gets',
                                    paths, types: paths.map((p) => types[p]) })];
    for (const [t, path, value] of this.log) lines.push(JSON.stringify([t, paths.indexOf(path), value]));
    return lines.join('\n') + '\n';
  }
}

const chromium = await launchChromium();
const page = await chromium.browser.newPage();
const errors = [];
page.on('pageerror', (e) => errors.push(e.message));
page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
await page.goto(pathToFileURL(join(resolve(pageDir), 'index.html')).href);
await page.waitForSelector('body[data-ready="1"]');
const variables = await page.evaluate(() => window.panelPage.live().variables());
const mapping = parseMapping(await page.evaluate(() => document.getElementById('liveMapping').value), variables);
const tap = new Tap(mapping);
await tap.open();
const sim = new Simulator(url);
await sim.open();

// Our variables from what FlightGear sent by time t (node's clock).
function expected(t) {
  const pairs = [];
  for (const v of mapping.variables) {
    const raw = tap.value(v.property, t);
    if (raw !== undefined) pairs.push([v.token, toVariable(v, raw)]);
  }
  for (const f of mapping.fixed) pairs.push([f.token, f.value]);
  return pairs;
}

try {
  check(await page.evaluate((a) => window.panelPage.live().connect(a), address), `Connect to ${address}`);
  await page.waitForFunction(() => window.panelPage.live().status().state === 'live', { timeout: 20000 });
  check(true, 'the page is live');
  if (mode === 'record') {
    await page.evaluate(() => window.panelPage.live().startRecording());
    const flown = await fly(sim, { telnetPort: +telnet, log: (l) => console.log(`  ${l}`) });
    const r = await page.evaluate(() => window.panelPage.live().stopRecording());
    writeFileSync(`${out}.messages`, tap.text());
    writeFileSync(`${out}.txt`, r.text);
    console.log(`${out}.messages: ${tap.log.length} messages; ${out}.txt: ${r.frames} frames over ${flown.seconds.toFixed(0)} s`);
  } else {
    const t0 = Date.now();
    const flight = fly(sim, { telnetPort: +telnet, log: (l) => console.log(`  ${l}`), length: 105 });
    const rpm = () => Number(tap.value('/engines/engine[0]/rpm'));
    const meanRpm = async (ms) => {
      let sum = 0, n = 0;
      for (const end = Date.now() + ms; Date.now() < end; await sleep(100)) { sum += rpm(); ++n; }
      return sum / n;
    };
    // Every gauge against a bench fed FlightGear's values of the moment
    // (150 ms before, as the page shows its feed a little behind).
    const compare = async (when) => {
      const t = Date.now() - tap.t0;
      const [live, ref] = await page.evaluate((pairs) => {
        const l = window.panelPage.live();
        return [l.elements(), l.reference(pairs)];
      }, expected(t - 150));
      const bad = compareElements(live, ref);
      check(bad.length === 0, `${when}: every gauge within 2 % of its scale of FlightGear's values${bad.length ? ': ' + bad.join('; ') : ''}`);
    };
    const cpu0 = await page.metrics();
    await sleep(14000); await compare('on the ground, engine running');
    await sleep(16000); await compare('on the takeoff roll');
    await sleep(12000); await compare('climbing');
    const cpu1 = await page.metrics();
    const span = (Date.now() - t0) / 1000;
    // Feed rate: rpm messages a second over the last 10 s.
    const now = Date.now() - tap.t0;
    const rpmMessages = tap.log.filter((e) => e[1] === '/engines/engine/rpm' && e[0] > now - 10000).length / 10;
    const pageRate = await page.evaluate(() => window.panelPage.live().status().received);
    // Latency from a property change to our needle: the magnetos set in
    // FlightGear, our magneto switch's needle watched.
    const magnetoNeedle = async () => (await page.evaluate(() => window.panelPage.live().elements()))
      .find((e) => e.gauge.startsWith('ORV_IgnitionSwitch') && e.kind === 1).angle;
    const latencies = [];
    for (const position of [2, 3, 2, 3]) {
      const before = await magnetoNeedle();
      const sentAt = Date.now();
      sim.set('/controls/switches/magnetos', position);
      while (Date.now() - sentAt < 3000 && (await magnetoNeedle()) === before) await sleep(5);
      latencies.push(Date.now() - sentAt);
      await sleep(1500);
    }
    latencies.sort((a, b) => a - b);
    // Our throttle raises its rpm.
    sim.set('/controls/engines/current-engine/throttle', 0.55);
    await sleep(7000);
    const low = await meanRpm(1500);
    const lever = await gaugeArea(page, 'ORV_Q7_PowerLever');
    const box = await (await page.$('#panel')).boundingBox();
    await dragOn(page, { x: lever.x, y: box.y + lever.gauge.y + lever.area.y + lever.area.height * 0.45 },
                 { x: lever.x, y: box.y + lever.gauge.y - 20 });
    await sleep(4000);
    const high = await meanRpm(1500);
    const throttleNow = Number(tap.value('/controls/engines/engine[0]/throttle'));
    check(throttleNow > 0.9 && high > low + 150, `a throttle drag to the top: throttle ${throttleNow.toFixed(2)}, rpm ${low.toFixed(0)} -> ${high.toFixed(0)}`);
    // Our magneto switch: one click down, from both to one magneto.
    const both = await meanRpm(1500);
    const magneto = await gaugeArea(page, 'ORV_IgnitionSwitch', { key: 0x10062 });
    await page.mouse.click(magneto.x, magneto.y);
    await sleep(3000);
    const one = await meanRpm(1500);
    const magnetos = Number(tap.value('/controls/engines/engine[0]/magnetos'));
    check(magnetos === 2 && one < both - 30, `a click on our magneto switch: FlightGear's magnetos 3 -> ${magnetos}, rpm ${both.toFixed(0)} -> ${one.toFixed(0)}`);
    const up = await gaugeArea(page, 'ORV_IgnitionSwitch', { key: 0x10063 });
    await page.mouse.click(up.x, up.y);
    await sleep(2000);
    check(Number(tap.value('/controls/engines/engine[0]/magnetos')) === 3, 'a click up: both magnetos again');
    // Our carburettor heat switch, on and off again.
    const cold = await meanRpm(1500);
    const warm = await gaugeArea(page, 'Intake.Warm');
    await page.mouse.click(warm.x, warm.y);
    await sleep(3000);
    const heated = await meanRpm(1500);
    check(tap.value('/controls/anti-ice/engine[0]/carb-heat') === true && heated < cold - 20,
          `a click on our carburettor heat switch: FlightGear's carburettor heat on, rpm ${cold.toFixed(0)} -> ${heated.toFixed(0)}`);
    await page.mouse.click(warm.x, warm.y);
    await sleep(2000);
    check(tap.value('/controls/anti-ice/engine[0]/carb-heat') === false, 'a click again: carburettor heat off');
    // Our altimeter knob, a step up for each event it sends (a held area
    // repeats its event at every update the button is down).
    const setting = Number(tap.value('/instrumentation/altimeter/setting-inhg'));
    const knob = await gaugeArea(page, 'ORV_BaroHeight', { key: 0x1015B });
    const steps = async () => (await page.evaluate(() => window.panelPage.fullLog())).split('key event 0x1015B').length - 1;
    const steps0 = await steps();
    await page.mouse.click(knob.x, knob.y);
    await sleep(2000);
    const stepped = (await steps()) - steps0;
    const turned = Number(tap.value('/instrumentation/altimeter/setting-inhg'));
    check(stepped >= 1 && Math.abs(turned - (setting + stepped / 25.4)) < 1e-5,
          `a click on our altimeter knob: FlightGear's setting ${setting.toFixed(3)} -> ${turned.toFixed(3)} inHg (${stepped} step)`);
    await compare('after our controls');
    // The panel following FlightGear, with the link's bar and notes.
    const shown = await page.evaluate(() => {
      const r = (id) => document.getElementById(id).getBoundingClientRect();
      const bar = r('liveLink'), canvas = r('canvasBox');
      return { x: 0, y: Math.max(0, bar.top - 6), width: Math.ceil(Math.max(canvas.right, 1000) + 10),
               height: Math.ceil(canvas.bottom - bar.top + 14) };
    });
    await page.screenshot({ path: out, clip: shown });
    await flight;
    const cpuShare = (cpu1.TaskDuration - cpu0.TaskDuration) / (span - 0);
    console.log(`figures: latency from a property set to our needle ${latencies.join(', ')} ms (median ${latencies[2]}); ` +
                `feed ${rpmMessages.toFixed(1)} rpm messages a second, ${pageRate} messages taken by the page; ` +
                `the page's main thread busy ${(100 * cpuShare).toFixed(1)} % of the time (${span.toFixed(0)} s)`);
  }
} finally {
  if (errors.length) check(false, `no page error: ${errors.slice(0, 3).join(' | ')}`);
  tap.close();
  sim.close();
  await chromium.close();
}
process.exit(failures ? 1 : 0);
