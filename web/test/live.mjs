// The live link in the system's Chromium against the stand-in FlightGear
// (flightgear-standin.mjs) replaying the flight recorded from the real
// simulator (tests/live/c172p-flight.messages):
//   - the page connects and every gauge shows the recorded values (needle
//     angles within 2 % of each needle's scale table of a bench fed the same
//     values);
//   - a click on the magneto switch, a drag of the throttle and a turn of
//     the altimeter knob send the mapped property sets;
//   - bad, oversized and non-finite messages and a flood are dropped and
//     counted, and the page keeps its updates;
//   - stale when the stand-in goes quiet, reconnecting when it stops, live
//     again when it is back;
//   - a recorded live session, replayed by gauge-bench run, gives the live
//     frames byte for byte;
//   - a mapping file with an error is refused naming its line.
//
//   node web/test/live.mjs <page folder> <native build> <work folder> [chromium|firefox]
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { createRequire } from 'node:module';
import { decodePng } from './png.mjs';
import { StandIn, readFixture } from './flightgear-standin.mjs';
import { compareElements, gaugeArea, dragOn, launchers, refusedConnection } from './live-checks.mjs';

const require = createRequire(import.meta.url);
const { parseMapping, toVariable, canonical } = require('../live/mapping.js');

const [pageDir, nativeBuild, work, browserName = 'chromium'] = process.argv.slice(2);
if (!work || !launchers[browserName]) {
  console.error('usage: node web/test/live.mjs <page folder> <native build> <work folder> [chromium|firefox]');
  process.exit(2);
}
const source = resolve(new URL('../..', import.meta.url).pathname);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let failures = 0;
function check(ok, what) {
  if (!ok) { ++failures; console.log(`FAIL ${what}`); }
  return ok;
}

const fixture = readFixture(readFileSync(join(source, 'tests/live/c172p-flight.messages'), 'utf8'));
const standIn = new StandIn(fixture);
const port = await standIn.start(30000); // from 30 s in: on the takeoff roll
const address = `127.0.0.1:${port}`;

const launched = await launchers[browserName]();
const page = await launched.browser.newPage();
const errors = [];
// The browser's own line for each refused connection while reconnecting is
// expected (Firefox reports it as an error of the page); anything else is
// an error of the page.
page.on('pageerror', (e) => { if (!refusedConnection.test(e.message)) errors.push(e.message); });
page.on('console', (m) => { if (m.type() === 'error' && !refusedConnection.test(m.text())) errors.push(m.text()); });
await page.goto(pathToFileURL(join(resolve(pageDir), 'index.html')).href);
await page.waitForSelector('body[data-ready="1"]');
const live = (f, ...args) => page.evaluate(f, ...args);
const status = () => live(() => window.panelPage.live().status());
const variables = await live(() => window.panelPage.live().variables());
const shipped = await live(() => document.getElementById('liveMapping').value);
const mapping = parseMapping(shipped, variables);

// Our variables from the stand-in's present values.
function expected() {
  const present = new Map(standIn.values().map((p) => [canonical(p.path), p.value]));
  const pairs = [];
  for (const v of mapping.variables) {
    const raw = present.get(canonical(v.property));
    if (raw !== undefined) pairs.push([v.token, toVariable(v, raw)]);
  }
  for (const f of mapping.fixed) pairs.push([f.token, f.value]);
  return pairs;
}
async function compareNow(when) {
  const [shown, ref] = await live((pairs) => {
    const l = window.panelPage.live();
    return [l.elements(), l.reference(pairs)];
  }, expected());
  const misses = compareElements(shown, ref);
  check(misses.length === 0, `${when}: ${misses.slice(0, 4).join('; ')}`);
  return shown.length;
}
const waitState = (state, ms) =>
  page.waitForFunction((s) => window.panelPage.live().status().state === s, { timeout: ms }, state).then(() => true, () => false);

try {
  // A bad mapping is refused naming its line, and the link stays off.
  const bad = shipped.replace('convert psi-to-psf', 'convert psi-to-bar');
  const badLine = shipped.split('\n').findIndex((l) => l.includes('psi-to-psf')) + 1;
  check(!(await live((a, t) => window.panelPage.live().connect(a, t), address, bad)), 'a bad mapping is refused');
  const said = await live(() => window.panelPage.live().error());
  check(said.includes(`line ${badLine}:`) && said.includes('psi-to-bar'), `the refusal names line ${badLine}: ${said}`);
  check((await status()).state === 'off', 'the link stays off after a refused mapping');
  check(!(await live((t) => window.panelPage.live().connect('http://127.0.0.1/x', t), shipped)), 'an address with a scheme and path is refused');

  // Connects and shows the recording on every gauge.
  check(await live((a, t) => window.panelPage.live().connect(a, t), address, shipped), 'Connect');
  check(await waitState('live', 5000), 'live within 5 s');
  check(await live(() => window.panelPage.live().inWorker()), 'the socket is in a worker');
  check(standIn.received.filter((c) => c.command === 'addListener').length === mapping.properties.size, 'a listener per mapped property');
  await sleep(2000);
  standIn.hold(); // the flight stands still, so every needle comes to rest
  await sleep(2500);
  const elements = await compareNow('every gauge shows the recorded values (takeoff roll)');
  check(elements > 30, `the panel's moving elements compared (${elements})`);
  standIn.release();
  standIn.jump(95000); // on to the climbing turn
  await sleep(2000);
  standIn.hold();
  await sleep(2500);
  await compareNow('every gauge shows the recorded values (climbing turn)');
  const noSource = await page.$eval('#liveNotes', (e) => e.textContent);
  check(/fuel_pressure: 0, no source/.test(noSource) && /radiator_temperature: stand-in .*cht-degf/.test(noSource),
        `no source and the stand-in said on the page: ${noSource}`);

  // Our controls become the mapped property sets.
  const setsAfter = (n) => standIn.sets.slice(n);
  let n = standIn.sets.length;
  const magneto = await gaugeArea(page, 'ORV_IgnitionSwitch', { key: 0x10062 });
  await page.mouse.click(magneto.x, magneto.y);
  await sleep(300);
  const present = Object.fromEntries(standIn.values().map((p) => [canonical(p.path), p.value]));
  check(JSON.stringify(setsAfter(n).map((s) => [s.node, s.value])) ===
        JSON.stringify([['/controls/switches/magnetos', Math.max(0, present['/controls/switches/magnetos'] - 1)]]),
        `a click on the magneto switch sets /controls/switches/magnetos one down: ${JSON.stringify(setsAfter(n))}`);
  n = standIn.sets.length;
  const lever = await gaugeArea(page, 'ORV_Q7_PowerLever');
  await dragOn(page, { x: lever.x, y: lever.gauge.y + lever.area.y + lever.area.height * 0.6 + (await (await page.$('#panel')).boundingBox()).y },
               { x: lever.x, y: lever.y - lever.area.height * 0.45 });
  await sleep(300);
  const throttle = setsAfter(n).filter((s) => s.node === '/controls/engines/current-engine/throttle');
  check(throttle.length > 1 && throttle.every((s) => s.value >= 0 && s.value <= 1) &&
        throttle[throttle.length - 1].value > throttle[0].value,
        `a throttle drag up sets the throttle, rising, within 0..1: ${throttle.map((s) => s.value.toFixed(3)).join(' ')}`);
  n = standIn.sets.length;
  const knob = await gaugeArea(page, 'ORV_BaroHeight', { key: 0x1015B });
  const setting = present['/instrumentation/altimeter/setting-inhg'];
  await page.mouse.click(knob.x, knob.y);
  await sleep(300);
  const turned = setsAfter(n).filter((s) => s.node === '/instrumentation/altimeter/setting-inhg');
  check(turned.length >= 1 && Math.abs(turned[0].value - (setting + 1 / 25.4)) < 1e-9,
        `a turn of the altimeter knob sets the setting one millimetre of mercury up from ${setting}: ${JSON.stringify(turned)}`);

  // Bad messages and a flood: dropped, counted, the page keeps updating.
  const before = (await status()).dropped;
  standIn.inject('{"path":"/engines/engine/rpm","value":');
  standIn.inject(JSON.stringify({ path: '/engines/engine/rpm', value: 'x'.repeat(6000) }));
  standIn.inject(JSON.stringify({ path: '/engines/engine/rpm', value: 'nan' }));
  standIn.inject('{"path":"/engines/engine/rpm","value":-1e999}');
  standIn.inject(JSON.stringify({ path: '/engines/engine/rpm', value: [1] }));
  await sleep(300);
  const after = (await status()).dropped;
  check(after.malformed - before.malformed === 1 && after.oversized - before.oversized === 1 &&
        after.nonfinite - before.nonfinite === 2 && after.type - before.type === 1, `bad messages counted: ${JSON.stringify(after)}`);
  const stateText = await page.$eval('#liveState', (e) => e.textContent);
  check(/dropped: .*malformed/.test(stateText), `the drops shown with the state: ${stateText}`);
  // A property nobody asked for, so the values shown stay the recording's.
  const flood = JSON.stringify({ path: '/sim/time/elapsed-sec', value: 100, type: 'double' });
  const t0 = Date.now(), updates0 = await live(() => window.panelPage.live().updates());
  for (let k = 0; k < 50; ++k) { for (let j = 0; j < 1000; ++j) standIn.inject(flood); await sleep(20); }
  let flooded = await status(), seen = -1;
  while (flooded.received + flooded.dropped.flood !== seen) {
    seen = flooded.received + flooded.dropped.flood;
    await sleep(300);
    flooded = await status();
  }
  const seconds = (Date.now() - t0) / 1000, rate = (await live(() => window.panelPage.live().updates()) - updates0) / seconds;
  check(rate > 18 * 0.8, `the page keeps its updates through the flood: ${rate.toFixed(1)} a second`);
  console.log(`flood: ${flooded.dropped.flood} of 50000 dropped over ${seconds.toFixed(1)} s, ${rate.toFixed(1)} updates a second`);
  check(flooded.dropped.flood >= 50000 - 2000 * (Math.ceil(seconds) + 1),
        `a flood of 50000 messages bounded: ${flooded.dropped.flood} dropped over ${seconds.toFixed(1)} s`);
  // Taken again within a few seconds: the stand-in's own sending may lag
  // behind on a loaded machine, so the first second can pass with nothing.
  const received = flooded.received;
  let again = await status();
  for (let k = 0; k < 25 && !(again.received > received && again.state === 'live'); ++k) {
    await sleep(200);
    again = await status();
  }
  check(again.received > received && again.state === 'live',
        `the link takes messages again after the flood: ${again.received - received} taken, ${again.state}`);
  await sleep(1500);
  await compareNow('every gauge shows the recorded values after the bad messages and the flood');

  // Stale when the stand-in goes quiet, reconnecting when it stops, live again.
  standIn.pause();
  check(await waitState('stale', 4000), 'stale when the data stops');
  await sleep(500);
  const staleText = await page.$eval('#liveState', (e) => e.textContent);
  check(/stale: the data is \d+\.\d s old/.test(staleText), `the data's age shown: ${staleText}`);
  const outline = await page.$eval('#canvasBox', (e) => e.style.outline);
  check(outline.includes('dashed'), `the panel marked while stale: ${outline}`);
  const heldElements = await live(() => window.panelPage.live().elements());
  await sleep(600);
  check(JSON.stringify(heldElements) === JSON.stringify(await live(() => window.panelPage.live().elements())), 'the gauges hold their last values while stale');
  await standIn.stop();
  check(await waitState('reconnecting', 3000), 'reconnecting when the stand-in stops');
  await sleep(1500);
  standIn.paused = false;
  standIn.heldAt = null;
  await standIn.start(60000);
  check(await waitState('live', 8000), 'live again when the stand-in is back');

  // A live session recorded, replayed by the bench: the same frames.
  await live(() => window.panelPage.live().startRecording({ digests: true }));
  await sleep(2500);
  const box = await (await page.$('#panel')).boundingBox();
  const mag2 = await gaugeArea(page, 'ORV_IgnitionSwitch', { key: 0x10063 });
  await page.mouse.click(Math.floor(mag2.x - box.x) + box.x + 0.5, Math.floor(mag2.y - box.y) + box.y + 0.5);
  await sleep(1500);
  const rec = await live(() => window.panelPage.live().stopRecording());
  mkdirSync(work, { recursive: true });
  const recording = join(work, `live-session-${browserName}.txt`), frames = join(work, `live-frames-${browserName}`);
  writeFileSync(recording, rec.text);
  rmSync(frames, { recursive: true, force: true });
  // At the scale the page drew at (fitted to its area), as its header says.
  const recordedScale = /--scale ([0-9.]+)/.exec(rec.text)[1];
  execFileSync(join(nativeBuild, 'bench/gauge-bench'), ['--gauges', join(nativeBuild, 'gauges'), '--quiet', 'run', recording,
               '--panel', join(source, 'package/panel.cfg'), '--scale', recordedScale, '--out', frames]);
  let same = 0;
  for (let k = 0; k < rec.frames; ++k) {
    const file = join(frames, `frame-${String(k + 1).padStart(4, '0')}.png`);
    if (existsSync(file) && createHash('sha256').update(decodePng(readFileSync(file)).pixels).digest('hex') === rec.digests[k]) ++same;
  }
  check(rec.frames > 40 && same === rec.frames, `the recording replayed by gauge-bench: ${same} of ${rec.frames} frames byte for byte`);
  // The same recording replayed on the page, frame by frame.
  await live((t, scale) => { const l = window.panelPage.live(); l.replay(t); window.panelPage.pause(); window.panelPage.startFlight(l.replayName, scale); }, rec.text, recordedScale);
  let replayed = 0;
  for (let k = 0; k < rec.frames; ++k) {
    await live(() => window.panelPage.flightStep());
    if ((await live(() => window.panelPage.digest())) === rec.digests[k]) ++replayed;
  }
  check(replayed === rec.frames, `the recording replayed on the page: ${replayed} of ${rec.frames} frames byte for byte`);
  // Interpolated: a changing value is new at nearly every update, not at
  // the feed's 15 a second of the page's 18.
  let framesSeen = 0, fresh = 0, altitudeSet = false;
  for (const line of rec.text.split('\n')) {
    if (line.startsWith('set altitude ')) altitudeSet = true;
    const f = /^frame(?: (\d+))?$/.exec(line);
    if (!f) continue;
    const count = f[1] ? +f[1] : 1;
    framesSeen += count;
    if (altitudeSet) ++fresh;
    altitudeSet = false;
  }
  check(framesSeen === rec.frames && fresh > 0.95 * rec.frames,
        `the altitude interpolated: a new value in ${fresh} of ${rec.frames} recorded updates`);
  check(/^press \d+ \d+$/m.test(rec.text) && /# key event 0x10063/.test(rec.text), 'the recording holds the click and its key event');
  // The recording of the real flight is a scenario the bench core takes.
  const flightScenario = readFileSync(join(source, 'tests/live/c172p-flight.txt'), 'utf8');
  const flightFrames = await live((t) => window.panelPage.live().scenarioFrames(t), flightScenario);
  check(flightFrames === 3752, `tests/live/c172p-flight.txt: a scenario of ${flightFrames} frames`);
  console.log(`live link: ${elements} moving elements compared, ${rec.frames} recorded frames replayed by the bench and the page`);
} finally {
  if (errors.length) check(false, `no page error: ${errors.slice(0, 3).join(' | ')}`);
  await launched.close();
  await standIn.stop().catch(() => {});
}
if (failures) {
  console.log(`${failures} live link check(s) failed in ${browserName}`);
  process.exit(1);
}
console.log(`live link checks passed in ${browserName}`);
