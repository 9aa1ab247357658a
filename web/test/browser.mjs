// The page in the system's Chromium and Firefox ESR, headless, every check
// in each ($BROWSERS=chromium or =firefox for one):
//   - it opens from its folder with no console error and shows the panel
//     fitted; at widths from 360 to 2560 nothing overlaps and nothing is cut
//     (screenshots beside the first one, for a person to look at);
//   - every gallery scenario and the whole preview flight, played through
//     real mouse events on the page, give frames byte for byte those of the
//     native bench (SHA-256 of each frame's RGBA bytes) and the same log, at
//     device pixel ratios 1, 1.5 and 2, the bench drawing at the scale times
//     the ratio;
//   - a drag, a press and hold and a click by touch do what they do by mouse;
//   - the variables in the units of the face on show, a refused empty field,
//     the failures' names, the overlay's key; the panel-only view;
//   - a bad panel file is refused with its line, and the page keeps working;
//   - every panel file of the corpus with a window is laid out, and the
//     fixture aircraft's panel folder, given as files, is drawn window by
//     window with the pixels of gauge-bench panel.
//
//   node web/test/browser.mjs <page folder> <native build> <screenshot.png>
import { execFileSync, spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, existsSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { browsersWanted, launchBrowser } from './browsers.mjs';
import { decodePng } from './png.mjs';

const [pageDir, nativeBuild, screenshot] = process.argv.slice(2);
if (!screenshot) {
  console.error('usage: node web/test/browser.mjs <page folder> <native build> <screenshot.png>');
  process.exit(2);
}
const source = resolve(new URL('../..', import.meta.url).pathname);
// The font the page's bundle carries (scripts/package), for the bench's boxes.
const pageFont = process.env.PAGE_FONT || '/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf';
const frames = join(nativeBuild, 'package/frames');

let failures = 0, browserName = '';
function check(ok, what) {
  if (!ok) {
    ++failures;
    console.log(`FAIL ${browserName}: ${what}`);
  }
  return ok;
}

function nativeDigest(file) {
  return createHash('sha256').update(decodePng(readFileSync(file)).pixels).digest('hex');
}

// Plays a scenario on the page: variables, lights and failures through the
// page's own functions, the pointer as real mouse events on the canvas,
// every captured update compared with the native frame of the same number.
async function play(page, name, nativeFrames) {
  const events = await page.evaluate((n) => window.panelPage.scenario(n), name);
  const box = await (await page.$('#panel')).boundingBox();
  // The scenario's points are panel pixels, drawn at the scale times the
  // device pixel ratio: in CSS pixels, a whole one inside the panel pixel
  // where there is one, else the pixel's middle. Firefox's pointer, driven
  // by WebDriver actions, takes whole CSS pixels only: where a scenario
  // needs a pixel between them (an odd one at ratio 2), its pointer events
  // there are PointerEvents made in the page, at the pixel's middle.
  const ratio = await page.evaluate(() => window.panelPage.ratio());
  const whole = (edge, p) => {
    const w = Math.ceil(edge + p / ratio - 1e-6);
    return w < edge + (p + 1) / ratio - 1e-6 ? w : null;
  };
  const land = (edge, p) => whole(edge, p) ?? edge + (p + 0.5) / ratio;
  const at = (e) => [land(box.x, e.x), land(box.y, e.y)];
  const pointed = events.filter((e) => ['press', 'click', 'move'].includes(e.kind));
  const made = browserName === 'firefox' && pointed.some((e) => whole(box.x, e.x) === null || whole(box.y, e.y) === null);
  const pointer = made ? {
    send: (type, [x, y]) => page.evaluate((t, cx, cy) => {
      const c = document.querySelector('#panel');
      c.dispatchEvent(new PointerEvent(t, { clientX: cx, clientY: cy, pointerId: 1, pointerType: 'mouse', isPrimary: true, button: t === 'pointermove' ? -1 : 0,
                                            buttons: t === 'pointerup' ? 0 : 1, bubbles: true, cancelable: true }));
    }, type, x, y),
    last: [0, 0],
    move(p) { this.last = p; return this.send('pointermove', p); },
    down() { return this.send('pointerdown', this.last); },
    up() { return this.send('pointerup', this.last); },
  } : { move: (p) => page.mouse.move(...p), down: () => page.mouse.down(), up: () => page.mouse.up() };
  if (made) console.log(`  ${name}: points between whole CSS pixels, its pointer events made in the page`);
  let frame = 0, mismatches = 0;
  const capture = async () => {
    await page.evaluate(() => window.panelPage.step());
    ++frame;
    const digest = await page.evaluate(() => window.panelPage.digest());
    const file = join(nativeFrames, `frame-${String(frame).padStart(4, '0')}.png`);
    if (!existsSync(file) || digest !== nativeDigest(file)) {
      if (mismatches++ < 3) console.log(`  ${name}: frame ${frame} differs from ${file}`);
    }
  };
  for (const e of events) {
    switch (e.kind) {
      case 'set': await page.evaluate((t, v) => window.panelPage.set(t, v), e.token, e.value); break;
      case 'lights': await page.evaluate((on) => window.panelPage.lights(on), e.on); break;
      case 'fail': await page.evaluate((k, on) => window.panelPage.fail(k, on), e.key, e.on); break;
      case 'press': await pointer.move(at(e)); await pointer.down(); break;
      case 'click': await pointer.move(at(e)); await pointer.down(); await pointer.up(); break;
      case 'move': await pointer.move(at(e)); break;
      case 'release': await pointer.up(); break;
      case 'wait': for (let k = 0; k < e.count; ++k) await page.evaluate(() => window.panelPage.step()); break;
      case 'frame': case 'hold':
        for (let k = 0; k < e.count; ++k) await capture();
        break;
      case 'ramp':
        for (let k = 0; k < e.count; ++k) {
          const t = e.count === 1 ? 1 : k / (e.count - 1);
          await page.evaluate((tk, v) => window.panelPage.set(tk, v), e.token, k === e.count - 1 ? e.last : e.value + (e.last - e.value) * t);
          await capture();
        }
        break;
    }
  }
  const nativeCount = readdirSync(nativeFrames).filter((f) => /^frame-\d+\.png$/.test(f)).length;
  check(frame === nativeCount, `${name}: ${frame} frames on the page, ${nativeCount} from the bench`);
  check(mismatches === 0, `${name}: ${mismatches} of ${frame} frames differ from the bench's`);
  const log = await page.evaluate(() => window.panelPage.fullLog());
  if (!check(log === readFileSync(join(nativeFrames, 'log.txt'), 'utf8'), `${name}: the log differs from the bench's log.txt`)) {
    const kept = `${screenshot}.${name.replace(/\W/g, '_')}.log`;
    writeFileSync(kept, log);
    console.log(`  the page's log: ${kept}`);
  }
  return frame;
}


// The native bench's frames of a scenario at a scale, drawn here when the
// build has none at that scale: [folder, its frames].
const drawnHere = mkdtempSync(join(tmpdir(), 'panel-frames-'));
function benchFrames(stem, args, scale) {
  const out = join(drawnHere, `${stem}-${scale}`);
  if (!existsSync(out))
    execFileSync(join(nativeBuild, 'bench/gauge-bench'), ['--gauges', join(nativeBuild, 'gauges'), '--quiet', 'run', ...args,
                                                         '--scale', String(scale), '--out', out], { stdio: 'ignore' });
  return out;
}

const gallery = readFileSync(join(source, 'package/gallery.txt'), 'utf8').split('\n')
  .filter((l) => l.trim() && !l.startsWith('#')).map((l) => l.trim().split(/\s+/));

async function open(page, query = '?paused', viewport = { width: 1900, height: 1100, deviceScaleFactor: 1 }) {
  await page.setViewport(viewport);
  await page.goto(pathToFileURL(resolve(pageDir, 'index.html')).href + query, { waitUntil: 'load' });
  await page.waitForSelector('body[data-ready="1"]', { timeout: 30000 });
}

const overlap = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;

// At a window size: the panel's area and the controls apart, nothing wider
// than the window, the fitted panel whole in its area, at 2x scrolling there.
async function layoutAt(page, width, height, shot) {
  await open(page, '?paused', { width, height, deviceScaleFactor: 1 });
  const measure = () => page.evaluate(() => {
    const r = (q) => document.querySelector(q).getBoundingClientRect().toJSON();
    const controls = [...document.querySelectorAll('aside *, .bar > *')].filter((e) => e.getClientRects().length)
      .map((e) => e.getBoundingClientRect().right);
    const area = document.querySelector('#panelArea');
    return { area: r('#panelArea'), aside: r('aside'), canvas: r('#panel'), wide: document.documentElement.scrollWidth,
             widest: Math.max(...controls), room: [area.clientWidth, area.clientHeight],
             scrolls: [area.scrollWidth > area.clientWidth, area.scrollHeight > area.clientHeight] };
  });
  const at = `${width} x ${height}`;
  let m = await measure();
  check(!overlap(m.area, m.aside), `${at}: the panel's area and the controls do not overlap`);
  check(m.wide <= width && m.widest <= width + 0.5, `${at}: nothing wider than the window (${m.wide}, a control to ${m.widest})`);
  check(m.canvas.right <= m.area.right + 0.5 && m.canvas.bottom <= m.area.bottom + 0.5 && !m.scrolls[0] && !m.scrolls[1],
        `${at}: the fitted panel lies whole in its area (${m.canvas.width} x ${m.canvas.height} in ${m.room})`);
  if (width < 800) check(m.aside.top >= m.area.bottom - 0.5, `${at}: the controls below the panel`);
  await page.screenshot({ path: shot });
  await page.select('#scale', '2');
  m = await measure();
  check(!overlap(m.area, m.aside) && m.wide <= width, `${at}, 2x: the panel's area and the controls apart, nothing wider than the window`);
  check(m.canvas.width === 1300 && (m.scrolls[0] || m.scrolls[1] || m.room[0] >= 1300), `${at}, 2x: the panel whole at 1300 pixels, its area scrolling`);
}

// The frames at a device pixel ratio: the gallery at 1x and the preview
// flight (at 2x on the screen's pixels), against the bench's frames at the
// scale times the ratio.
async function framesAt(page, ratio) {
  await open(page, '?paused', { width: 1900, height: 1100, deviceScaleFactor: ratio });
  check(await page.evaluate(() => window.devicePixelRatio) === ratio, `the page sees device pixel ratio ${ratio}`);
  let total = 0;
  for (const [file, module, gauge] of gallery) {
    await page.evaluate((m, g) => window.panelPage.showGauge(m, g, 1), module, gauge);
    const stem = file.replace(/\.txt$/, '');
    const frames = ratio === 1 ? join(nativeFrames, 'gallery', stem)
      : benchFrames(stem, [join(source, 'package/gallery', file), module, gauge, '--background', '52,58,56'], ratio);
    total += await play(page, `gallery/${file}`, frames);
  }
  // The canvas holds the core's picture pixel for pixel: as many pixels as
  // its box on the screen has.
  const shown = await page.evaluate(async () => {
    const c = document.querySelector('#panel'), r = c.getBoundingClientRect();
    return { pixels: [c.width, c.height], box: [r.width * devicePixelRatio, r.height * devicePixelRatio],
             same: (await window.panelPage.canvasDigest()) === (await window.panelPage.digest()) };
  });
  check(Math.abs(shown.pixels[0] - shown.box[0]) < 0.01 && Math.abs(shown.pixels[1] - shown.box[1]) < 0.01 && shown.same,
        `ratio ${ratio}: the canvas shows the core's ${shown.pixels} pixels on ${shown.box} of the screen's`);
  if (ratio !== 1.5) {
    await page.evaluate((s) => window.panelPage.showPanel(s), 2 / ratio);
    total += await play(page, 'preview-flight.txt', join(nativeFrames, 'preview'));
  }
  console.log(`${browserName}, device pixel ratio ${ratio}: ${total} frames compared`);
}

// A drag of the throttle, a press and hold on the starter and a click on the
// carburettor heat switch, by mouse and by touch on a phone-sized page that
// scrolls: the same throttle, the same log, the page not scrolled.
async function touchLikeMouse(page) {
  const results = {};
  for (const how of ['mouse', 'touch']) {
    await open(page, '?paused', { width: 390, height: 844, deviceScaleFactor: 2, hasTouch: how === 'touch', isMobile: how === 'touch' });
    await page.evaluate(() => window.panelPage.showPanel(0.5));
    await page.evaluate(() => window.scrollTo(0, 0));
    const info = await page.evaluate(() => window.panelPage.info());
    const box = await (await page.$('#panel')).boundingBox();
    const ratio = await page.evaluate(() => window.panelPage.ratio());
    // Whole CSS pixels: a touch lands on one, where a mouse may land between.
    const point = (label, x, y) => {
      const g = info.gauges.find((e) => e.label === label);
      return [Math.round(box.x + (g.x + x) / ratio), Math.round(box.y + (g.y + y) / ratio)];
    };
    const throttle = info.gauges.find((e) => e.label === 'ORV_Q7_PowerLever!ORV_Q7Throttle');
    const knob = point(throttle.label, throttle.width * 12 / 72, throttle.height * 112 / 119);
    const path = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10].map((k) => [knob[0], knob[1] - k * 6]);
    const starter = point('ORV_AirCrank!ORV_AirCrank', 0.5 * info.gauges.find((e) => e.module === 'ORV_AirCrank').width,
                          0.5 * info.gauges.find((e) => e.module === 'ORV_AirCrank').height);
    const heat = info.gauges.find((e) => e.module === 'Intake.Warm');
    const heatArea = heat.areas[0];
    const heatPoint = point(heat.label, heatArea.x + heatArea.width / 2, heatArea.y + heatArea.height / 2);
    // The browser hands touch moves on at its next frame: waited for, by
    // mouse as by touch, before the update.
    const step = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => { window.panelPage.step(); r(); }))));
    if (how === 'mouse') {
      await page.mouse.move(...path[0]); await page.mouse.down();
      for (const p of path.slice(1)) { await page.mouse.move(...p); await step(); }
      await page.mouse.up();
      await page.mouse.move(...starter); await page.mouse.down();
      for (let k = 0; k < 5; ++k) await step();
      await page.mouse.up();
      await page.mouse.click(...heatPoint);
    } else {
      await page.touchscreen.touchStart(...path[0]);
      for (const p of path.slice(1)) { await page.touchscreen.touchMove(...p); await step(); }
      await page.touchscreen.touchEnd();
      await page.touchscreen.touchStart(...starter);
      for (let k = 0; k < 5; ++k) await step();
      await page.touchscreen.touchEnd();
      await page.touchscreen.tap(...heatPoint);
    }
    await step();
    results[how] = await page.evaluate(() => ({ throttle: window.panelPage.get(128), log: window.panelPage.fullLog(), scrolled: window.scrollY,
                                                 touch: navigator.maxTouchPoints }));
  }
  const { mouse, touch } = results;
  check(mouse.throttle > 2000, `the mouse drags the throttle up (to ${mouse.throttle})`);
  check(touch.throttle === mouse.throttle, `a touch drag takes the throttle where the mouse does (${touch.throttle}, by mouse ${mouse.throttle})`);
  check(/0x102fc/i.test(mouse.log) && /0x10023/i.test(mouse.log), `the mouse's hold and click send their key events (${mouse.log.replace(/\n/g, '; ')})`);
  if (!check(touch.log === mouse.log, 'by touch the same key events and moves as by mouse'))
    console.log(`  by mouse:\n${mouse.log}\n  by touch:\n${touch.log}`);
  check(touch.scrolled === 0, `the page did not scroll under the touch (${touch.scrolled})`);
}

// The variables in the units of the face on show, the raw value beside;
// an empty field refused; the failures by name; the overlay's key.
async function unitsAndNames(page) {
  await open(page);
  await page.evaluate(() => window.panelPage.showPanel(1));
  const unitOf = (t) => page.$eval(`.variable[data-token="${t}"] .unit`, (e) => e.textContent);
  const field = (t, q) => page.$(`.variable[data-token="${t}"] ${q}`);
  // token, the unit on the faces the panel opens with
  const units = [[61, 'km/h'], [65, 'm/s'], [74, 'm'], [76, 'mm Hg'], [81, '°'], [128, '% of travel'], [390, 'rpm'],
                 [416, '°C'], [417, '°C'], [418, 'kg/cm²'], [425, 'kg/cm²']];
  for (const [t, unit] of units) check(await unitOf(t) === unit, `variable ${t} reads in ${unit} (${await unitOf(t)})`);
  const typeInto = async (t, q, text) => {
    const input = await field(t, q);
    await input.click({ count: 3 });
    await page.keyboard.press('Backspace');
    if (text) await input.type(text);
    await page.keyboard.press('Tab');
  };
  await typeInto(61, '.shown', '185.2');
  check(Math.abs(await page.evaluate(() => window.panelPage.get(61)) - 100) < 1e-9, '185.2 km/h sets an airspeed of 100 knots');
  await typeInto(417, '.shown', '90');
  check(Math.abs(await page.evaluate(() => window.panelPage.get(417)) - 363.15 / 0.555861) < 1e-6, '90 °C sets the Rankine the gauge reads as 90');
  const was = await page.evaluate(() => window.panelPage.get(61));
  await typeInto(61, '.shown', '');
  const left = await page.evaluate(() => window.panelPage.get(61));
  check(left === was, `an emptied field leaves the airspeed as it was (${left}, was ${was})`);
  check(await page.$eval('.variable[data-token="61"] .refusal', (e) => !e.hidden && /no number/.test(e.textContent)), 'and says it refused it');
  await typeInto(61, '.rawValue', '');
  await typeInto(61, '.shown', 'x');
  check(await page.evaluate(() => window.panelPage.get(61)) === was, 'an unreadable field too');
  await typeInto(61, '.rawValue', '');
  check(await page.evaluate(() => window.panelPage.get(61)) === was, 'an emptied raw field is refused too');
  await typeInto(61, '.rawValue', '100');
  // A click in the middle of the airspeed dial and of the vertical speed
  // dial: the knots and feet-a-minute faces, the units with them.
  const info = await page.evaluate(() => window.panelPage.info());
  const box = await (await page.$('#panel')).boundingBox();
  for (const module of ['ORV_Q7_Velocity', 'ORV_ClimbRate', 'ORV_BaroHeight']) {
    const g = info.gauges.find((e) => e.module === module), a = g.areas.find((x) => x.callback);
    await page.mouse.click(box.x + g.x + a.x + a.width / 2, box.y + g.y + a.y + a.height / 2);
  }
  await page.evaluate(() => window.panelPage.step());
  for (const [t, unit] of [[61, 'kn'], [65, 'ft/min'], [74, 'ft']]) check(await unitOf(t) === unit, `after a click on its dial variable ${t} reads in ${unit} (${await unitOf(t)})`);
  check(await page.$eval('.variable[data-token="61"] .shown', (e) => e.value) === '100', 'the airspeed shows 100 knots');
  // Altitude in metres from the simulator (units 2), on the feet face.
  await page.evaluate(() => { window.panelPage.set(335, 2); window.panelPage.set(74, 1000); window.panelPage.step(); });
  check(await page.$eval('.variable[data-token="74"] .shown', (e) => e.value) === '3280.84', '1000 m from the simulator reads 3280.84 ft on the feet face');
  const names = await page.$eval('#failures', (e) => e.textContent);
  check(/airspeed indicator fails \(failure 6\)/.test(names) && /altimeter and vertical speed indicator fails \(failure 3\)/.test(names),
        `the failures named by what they affect (${names})`);
  check(await page.$eval('#key', (e) => e.hidden), 'no key without the overlay');
  await page.$eval('#overlay', (c) => c.click());
  check(await page.$eval('#key', (e) => !e.hidden && /click[\s\S]*hold[\s\S]*drag/.test(e.textContent)), 'the overlay comes with its key');
}

// Play, Pause and Step on the panel on show, at its scale; Step without a
// flight one update; Play refused with its reason where the flight does not
// fit; the log numbering updates from the page's start across layouts.
async function controlsDoWhatTheySay(page) {
  await open(page, '?paused', { width: 1280, height: 800, deviceScaleFactor: 1 });
  const size = () => page.evaluate(() => window.panelPage.size().join('x'));
  const position = () => page.$eval('#flightPosition', (e) => e.textContent);
  const fitted = await size();
  const updates = await page.evaluate(() => window.panelPage.updates());
  await page.$eval('#step', (b) => b.click());
  check(await page.evaluate(() => window.panelPage.updates()) === updates + 1 && /one update/.test(await position()),
        `Step without a flight is one update of the panel on show (${await position()})`);
  await page.$eval('#play', (b) => b.click());
  await page.waitForFunction(() => /frame [3-9]\d* of 225/.test(document.querySelector('#flightPosition').textContent), { timeout: 10000 });
  check(await size() === fitted, `Play flies the preview flight on the panel on show, fitted (${fitted}, now ${await size()})`);
  await page.$eval('#pause', (b) => b.click());
  const paused = await position();
  await new Promise((r) => setTimeout(r, 300));
  check(await position() === paused, `Pause holds the flight (${paused})`);
  const at = +/frame (\d+)/.exec(paused)[1];
  await page.$eval('#step', (b) => b.click());
  check((await position()).startsWith(`frame ${at + 1} of 225`), `Step then takes the flight one frame on (${await position()})`);
  // A gauge alone: no flight, and the page says why.
  await page.evaluate(() => window.panelPage.showGauge('ORV_Tachometer', 'ORV_Tachometer', 1));
  await page.$eval('#play', (b) => b.click());
  check(/made for the sample panel/.test(await position()) && (await size()) === '150x150',
        `Play on a gauge alone says why it does not fly (${await position()})`);
  // The log's update numbers go on across a new layout.
  const numbers = async () => (await page.$eval('#log', (e) => e.textContent)).split('\n').map((l) => +(/^update (\d+)/.exec(l) || [0, -1])[1]);
  await page.evaluate(() => window.panelPage.showPanel(1));
  const clickHeat = async () => {
    const info = await page.evaluate(() => window.panelPage.info());
    const box = await (await page.$('#panel')).boundingBox();
    const g = info.gauges.find((e) => e.module === 'Intake.Warm'), a = g.areas[0];
    await page.mouse.click(box.x + g.x + a.x + a.width / 2, box.y + g.y + a.y + a.height / 2);
  };
  for (let k = 0; k < 5; ++k) await page.evaluate(() => window.panelPage.step());
  await clickHeat();
  const first = (await numbers()).at(-1);
  await page.select('#scale', '2');
  await page.select('#scale', '1');
  await clickHeat();
  const second = (await numbers()).at(-1);
  check(first >= 5 && second >= first, `the log numbers updates from the page's start (${first}, then ${second} after a new layout)`);
}

// The panel alone: no controls, fitted to the window, live and answering the
// pointer; at an exact scale; one window of the panel file.
async function panelOnly(page) {
  await open(page, '#view=panel', { width: 1024, height: 768, deviceScaleFactor: 1 });
  // Nothing but the panel's area takes room: no header, bar, link or column.
  const seen = await page.evaluate(() => ({ controls: [...document.querySelectorAll('#stage > *, main > *, body > *')]
                                                .filter((e) => !['stage', 'panelArea'].includes(e.id) && e.tagName !== 'MAIN' && e.tagName !== 'SCRIPT')
                                                .some((e) => e.getClientRects().length),
                                             size: window.panelPage.size(), updates: window.panelPage.updates() }));
  check(!seen.controls, 'the panel-only view shows no controls');
  check(seen.size[0] >= 1000 && seen.size[0] <= 1024, `the panel-only view fits the panel to the window (${seen.size})`);
  await new Promise((r) => setTimeout(r, 400));
  check(await page.evaluate(() => window.panelPage.updates()) > seen.updates, 'the panel-only view keeps updating');
  const before = await page.evaluate(() => window.panelPage.digest());
  const info = await page.evaluate(() => window.panelPage.info());
  const box = await (await page.$('#panel')).boundingBox();
  const scaleNow = await page.evaluate(() => window.panelPage.scale());
  const g = info.gauges.find((e) => e.module === 'ORV_Q7_Velocity'), a = g.areas[0];
  await page.mouse.click(box.x + (g.x + a.x + a.width / 2), box.y + (g.y + a.y + a.height / 2));
  await new Promise((r) => setTimeout(r, 300));
  check(await page.evaluate(() => window.panelPage.digest()) !== before, `a click in the panel-only view turns the airspeed face (at ${scaleNow})`);
  await open(page, '#view=panel&scale=2', { width: 800, height: 600, deviceScaleFactor: 1 });
  check((await page.evaluate(() => window.panelPage.size().join('x'))) === '1300x520', 'the panel alone at 2x, exactly');
  await open(page, '#view=panel&window=57&scale=1', { width: 800, height: 600, deviceScaleFactor: 1 });
  check((await page.evaluate(() => window.panelPage.size().join('x'))) === '300x400', 'window 57 alone at 1x');
}

async function checksIn(browser, profile) {
  const page = await browser.newPage();
  const problems = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  page.on('pageerror', (e) => problems.push(String(e)));
  const shot = (what) => (browserName === 'chromium' && what === '' ? screenshot : screenshot.replace(/\.png$/, `-${browserName}${what}.png`));

  // Opened from the folder, live, fitted.
  await open(page, '', { width: 1280, height: 800, deviceScaleFactor: 1 });
  await new Promise((r) => setTimeout(r, 500));
  await page.screenshot({ path: shot('') });
  const shown = await page.evaluate(() => window.panelPage.size());
  check(shown[0] > 650 && shown[1] > 260, `the panel is fitted larger than 650 x 260 at 1280 x 800 (it is ${shown})`);
  check(problems.length === 0, `no console error on opening (${problems.join('; ')})`);

  for (const [w, h] of [[360, 780], [1280, 800], [2560, 1440]]) await layoutAt(page, w, h, shot(`-${w}x${h}`));
  for (const ratio of [1, 1.5, 2]) await framesAt(page, ratio);

  // The page's own player of the preview flight, stepped, draws the same
  // frames, on the panel at the scale on show.
  await open(page);
  await page.evaluate(() => { window.panelPage.showPanel(2); window.panelPage.startFlight(); });
  for (let k = 0; k < 40; ++k) await page.$eval('#step', (b) => b.click());
  check((await page.evaluate(() => window.panelPage.digest())) === nativeDigest(join(frames, 'preview/frame-0040.png')),
        'the page\'s own player steps to the bench\'s frame 40 of the preview flight');
  check((await page.evaluate(() => window.panelPage.size().join('x'))) === '1300x520', 'and the panel stays at the scale on show');
  await controlsDoWhatTheySay(page);

  // Served from this machine (scripts/serve): no console error either, not
  // for a favicon.
  const server = spawn(process.execPath, [join(source, 'web/serve.mjs'), resolve(pageDir), '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  try {
    const address = await new Promise((done, fail) => {
      let out = '';
      server.stdout.on('data', (d) => { out += d; const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(out); if (m) done(m[0]); });
      server.on('exit', () => fail(new Error('the server stopped: ' + out)));
    });
    problems.length = 0;
    await page.goto(address + 'index.html', { waitUntil: 'networkidle0' });
    await page.waitForSelector('body[data-ready="1"]', { timeout: 30000 });
    await new Promise((r) => setTimeout(r, 300));
    check(problems.length === 0, `served, no console error (${problems.join('; ')})`);
    check(/^Sample panel · 11 modules/.test(await page.$eval('#status', (e) => e.textContent)), 'the status line names the sample panel');
  } finally {
    server.kill();
  }

  await touchLikeMouse(page);
  await unitsAndNames(page);
  await panelOnly(page);

  await open(page);
  // Window 57 from the deviation indicator's band, open and closed again;
  // cursors over the areas; the overlay of clickable areas.
  await page.evaluate(() => window.panelPage.showPanel(1));
  const info = await page.evaluate(() => window.panelPage.info());
  const box = await (await page.$('#panel')).boundingBox();
  const centre = (label, row = 0) => {
    const g = info.gauges.find((x) => x.label === label), a = g.areas[row];
    return [box.x + g.x + a.x + a.width / 2, box.y + g.y + a.y + a.height / 2];
  };
  const band = centre('ORV_HeadingCard!ZP-4_Indicator');
  await page.mouse.click(...band);
  check(await page.$eval('#window57', (e) => !e.hidden), 'a click on the deviation indicator opens window 57');
  const shown57 = await page.$eval('#panel57', (c) => [c.width, c.height].join('x'));
  check(shown57 === '300x400', `window 57 is its own panel of 300 x 400 (${shown57})`);
  await page.mouse.click(...band);
  check(await page.$eval('#window57', (e) => e.hidden), 'a second click closes window 57');
  await page.mouse.click(...band);
  const box57 = await (await page.$('#panel57')).boundingBox();
  // Window 57's own deviation indicator (0, 305, 300 x 90 in the sample panel): its band closes the window.
  await page.mouse.click(box57.x + 150.5, box57.y + 305 + 45.5);
  check(await page.$eval('#window57', (e) => e.hidden), 'a click in window 57 on its own indicator closes it');
  await page.mouse.click(...band);
  await page.$eval('#close57', (b) => b.click());
  check(await page.$eval('#window57', (e) => e.hidden), 'the close button closes window 57');
  await page.mouse.click(...band);
  check(await page.$eval('#window57', (e) => !e.hidden), 'and the next click opens it again');
  await page.mouse.click(...band);
  check(/panel window 57 opened[\s\S]*panel window 57 closed/.test(await page.$eval('#log', (e) => e.textContent)),
        'the log shows window 57 opened and closed');
  // cursor number -> CSS cursor
  for (const [label, row, cursor] of [['Intake.Warm!intake.warm', 0, 'pointer'], ['ORV_BaroHeight!ORV_BaroHeight', 0, 's-resize'],
                                     ['ORV_BaroHeight!ORV_BaroHeight', 1, 'n-resize']]) {
    await page.mouse.move(...centre(label, row));
    const shownCursor = await page.$eval('#panel', (c) => c.style.cursor);
    check(shownCursor === cursor, `${label} area ${row} shows the ${cursor} cursor (${shownCursor})`);
  }
  await page.mouse.move(box.x + 2, box.y + 2);
  check((await page.$eval('#panel', (c) => c.style.cursor)) === 'default', 'off every area the cursor is the default');
  await page.$eval('#overlay', (c) => c.click());
  const marked = await page.$eval('#areas', (c) => c.getContext('2d').getImageData(0, 0, c.width, c.height).data.some((v) => v));
  check(marked, 'the overlay marks the clickable areas');
  await page.$eval('#overlay', (c) => c.click());

  // Fit and a gauge alone at an uneven scale.
  await page.select('#scale', 'fit');
  const fitted = await page.evaluate(() => window.panelPage.size());
  const room = await page.$eval('#panelArea', (e) => [e.clientWidth, e.clientHeight]);
  check(fitted[0] <= room[0] && fitted[1] <= room[1] && (fitted[0] > room[0] - 8 || fitted[1] > room[1] - 8),
        `fit fills the panel's area (${fitted} in ${room} pixels)`);
  await page.evaluate(() => window.panelPage.showGauge('ORV_BaroHeight', 'ORV_BaroHeight', 1.37));
  const alone = await page.evaluate(() => window.panelPage.size().join('x'));
  check(alone === '411x500', `the altimeter alone at 1.37 is 411 x 500 (${alone})`);

  // Bad panel files, through the page's file input: each refused with its
  // line, the sample panel drawing on.
  await page.evaluate(() => { window.panelPage.showPanel(1); window.panelPage.step(); });
  const before = await page.evaluate(() => window.panelPage.digest());
  // file text, what the message must say, why
  const refusals = [
    ['[Window00]\nsize_mm=300,16385\ngauge00=ORV_Tachometer!ORV_Tachometer, 10, 10\n', /bad-panel\.cfg:2: size_mm sides are at most 16384, a limit of the bench/, 'a window beyond the bench\'s limit'],
    ['[VPainting01]\nsize_mm=512,512\n', /bad-panel\.cfg: no window to draw/, 'a file with no window'],
    ['[Window00]\nsize_mm=300,200\ngauge00=ORV_BaroHeight!ORV_BaroHeight, 0, 0, 16000\n', /bad-panel\.cfg:1: "\[Window00\]" would draw 311532000 pixels at this scale, more than the bench's limit/, 'a gauge too large to show'],
  ];
  for (const [k, [text, expected, why]] of refusals.entries()) {
    // A new file each time: choosing the same file again changes nothing.
    const bad = join(profile, `bad-panel-${k}`, 'bad-panel.cfg');
    mkdirSync(dirname(bad));
    writeFileSync(bad, text);
    await page.$eval('#panelError', (e) => { e.hidden = true; });
    await (await page.$('#panelFile')).uploadFile(bad);
    await page.waitForSelector('#panelError:not([hidden])', { timeout: 10000 });
    const message = await page.$eval('#panelError', (e) => e.textContent);
    check(expected.test(message), `${why}: refused with its line ("${message}")`);
    await page.evaluate(() => window.panelPage.step());
    check(await page.evaluate(() => window.panelPage.size().join('x')) === '650x260', `${why}: the sample panel stays`);
    check((await page.evaluate(() => window.panelPage.digest())) === before, `${why}: the sample panel draws on`);
  }

  // A good one with a module the page lacks and a name a module lacks:
  // laid out, the strangers boxes.
  const good = join(profile, 'mine.cfg');
  writeFileSync(good, '[Window00]\nsize_mm=400,200\nbackground_color=10,20,30\n' +
                      'gauge00=ORV_Tachometer!ORV_Tachometer, 10, 10, 150\ngauge01=Other_Gauge!clock, 200, 10, 120, 120\n' +
                      'gauge02=ORV_Tachometer!Tacho_Twin, 330, 10, 60\ngauge03=Other_Gauge!logic, 0,0,0,0\n');
  await (await page.$('#panelFile')).uploadFile(good);
  await page.waitForFunction(() => window.panelPage.size().join('x') === '400x200', { timeout: 10000 });
  check(await page.$eval('#panelError', (e) => e.hidden), 'a good panel file clears the message');
  check(/^mine\.cfg · /.test(await page.$eval('#status', (e) => e.textContent)), 'the status line names the file on show');
  await page.$eval('#play', (b) => b.click());
  check(/made for the sample panel, and mine\.cfg is on show/.test(await page.$eval('#flightPosition', (e) => e.textContent)) &&
        (await page.evaluate(() => window.panelPage.size().join('x'))) === '400x200', 'Play on a person\'s panel says why it does not fly, the panel stays');

  // The page takes every file the bench draws: the fixture aircraft and each
  // file of the panel corpus that has a window (tests/bench/panels).
  const corpus = join(source, 'tests/bench/panels');
  const panelFiles = [join(source, 'tests/bench/aircraft/panel/panel.cfg')];
  for (const name of readdirSync(corpus).sort()) {
    if (!name.endsWith('.dump') || /\nwindows 0,/.test(readFileSync(join(corpus, name), 'utf8'))) continue;
    const folder = join(corpus, name.slice(0, -5));
    panelFiles.push(join(folder, readdirSync(folder)[0]));
  }
  for (const file of panelFiles) {
    const taken = await page.evaluate((text, name) => window.panelPage.loadPanel(text, name),
                                      readFileSync(file, 'utf8'), file.slice(source.length + 1));
    check(taken, `the page lays out ${file.slice(source.length + 1)} (${await page.$eval('#panelError', (e) => e.textContent)})`);
  }
  // The fixture aircraft's panel folder, handed over as files through the
  // file input: every window and virtual cockpit section, backgrounds and
  // boxes for the gauges the page lacks, drawn with the pixels of
  // `gauge-bench panel` (one update, scale 1), window by window.
  const aircraft = join(nativeBuild, 'tests/bench/aircraft/panel');
  const drawn = join(dirname(screenshot), 'aircraft-windows');
  execFileSync(join(nativeBuild, 'bench/gauge-bench'),
               ['panel', aircraft, '--gauges', join(nativeBuild, 'gauges'), '--font', pageFont, '--out', drawn, '--quiet'],
               { stdio: 'pipe' });
  await (await page.$('#panelFile')).uploadFile(...readdirSync(aircraft).map((f) => join(aircraft, f)));
  await page.waitForFunction(() => window.panelPage.windows().length > 1 && window.panelPage.windows()[0].section === 'Window00',
                             { timeout: 10000 });
  check(await page.$eval('#panelError', (e) => e.hidden), 'the aircraft\'s panel folder is taken');
  const windows = await page.evaluate(() => window.panelPage.windows());
  check(windows.length === 4, `the aircraft's four windows and sections are read (${windows.map((w) => w.section)})`);
  for (const [k, w] of windows.entries()) {
    await page.evaluate((n) => { window.panelPage.showWindow(n, 1); window.panelPage.step(); }, k);
    const file = join(drawn, `${w.section}.png`);
    const shownSize = await page.evaluate(() => window.panelPage.size().join('x'));
    const native = decodePng(readFileSync(file));
    check(shownSize === `${native.width}x${native.height}`, `[${w.section}] is ${native.width} x ${native.height} on the page too (${shownSize})`);
    check((await page.evaluate(() => window.panelPage.digest())) === nativeDigest(file),
          `[${w.section}] has the pixels of gauge-bench panel's ${w.section}.png`);
  }
  const options = await page.$$eval('#view option', (list) => list.map((o) => o.value));
  check(windows.slice(1).every((w, k) => options.includes(`window:${k + 1}`)), `every window after the first is a view (${options.slice(0, 5)})`);

  check(problems.length === 0, `no console error at all (${problems.join('; ')})`);
  await page.close();
}

const nativeFrames = frames;
try {
  for (const name of browsersWanted()) {
    browserName = name;
    const { browser, profile, close } = await launchBrowser(name);
    const t0 = Date.now();
    try {
      await checksIn(browser, profile);
    } finally {
      await close();
    }
    console.log(`${name}: checks done in ${((Date.now() - t0) / 1000).toFixed(0)} s`);
  }
} finally {
  rmSync(drawnHere, { recursive: true, force: true });
}
if (failures) {
  console.log(`${failures} check(s) failed`);
  process.exit(1);
}
console.log('every browser check passed');
