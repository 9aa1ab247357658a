// The page in the system's Chromium, headless, one browser for every check:
//   - it opens from its folder with no console error and shows the panel
//     (a screenshot is written for a person to look at);
//   - every gallery scenario and the whole preview flight, played through
//     real mouse events on the page, give frames byte for byte those of the
//     native bench (SHA-256 of each frame's RGBA bytes) and the same log;
//   - a bad panel file is refused with its line, and the page keeps working;
//   - every panel file of the corpus with a window is laid out, and the
//     fixture aircraft's panel folder, given as files, is drawn window by
//     window with the pixels of gauge-bench panel.
//
//   node web/test/browser.mjs <page folder> <native build> <screenshot.png>
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, readdirSync, existsSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchChromium } from './chromium.mjs';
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

let failures = 0;
function check(ok, what) {
  if (!ok) {
    ++failures;
    console.log(`FAIL ${what}`);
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
  const at = (e) => [box.x + e.x + 0.5, box.y + e.y + 0.5];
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
      case 'press': await page.mouse.move(...at(e)); await page.mouse.down(); break;
      case 'click': await page.mouse.move(...at(e)); await page.mouse.down(); await page.mouse.up(); break;
      case 'move': await page.mouse.move(...at(e)); break;
      case 'release': await page.mouse.up(); break;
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

const { browser, profile, close } = await launchChromium();
try {
  const page = await browser.newPage();
  const problems = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  page.on('pageerror', (e) => problems.push(String(e)));
  const url = pathToFileURL(resolve(pageDir, 'index.html')).href;

  // Opened from the folder, live.
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForSelector('body[data-ready="1"]', { timeout: 30000 });
  await new Promise((r) => setTimeout(r, 500));
  await page.screenshot({ path: screenshot });
  const shown = await page.evaluate(() => window.panelPage.size());
  check(shown[0] === 650 && shown[1] === 260, `the panel is shown at 650 x 260 (it is ${shown})`);
  check(problems.length === 0, `no console error on opening (${problems.join('; ')})`);

  // Paused from here on: only the checks' own updates.
  await page.goto(url + '?paused', { waitUntil: 'load' });
  await page.waitForSelector('body[data-ready="1"]');

  let total = 0;
  const gallery = readFileSync(join(source, 'package/gallery.txt'), 'utf8').split('\n')
    .filter((l) => l.trim() && !l.startsWith('#')).map((l) => l.trim().split(/\s+/));
  for (const [file, module, gauge] of gallery) {
    await page.evaluate((m, g) => window.panelPage.showGauge(m, g, 1), module, gauge);
    total += await play(page, `gallery/${file}`, join(frames, 'gallery', file.replace(/\.txt$/, '')));
  }
  await page.evaluate(() => window.panelPage.showPanel(2));
  total += await play(page, 'preview-flight.txt', join(frames, 'preview'));
  console.log(`${gallery.length} gallery scenarios and the preview flight: ${total} frames compared`);

  // The page's own player of the preview flight, stepped, draws the same frames.
  await page.evaluate(() => window.panelPage.startFlight());
  for (let k = 0; k < 40; ++k) await page.$eval('#step', (b) => b.click());
  check((await page.evaluate(() => window.panelPage.digest())) === nativeDigest(join(frames, 'preview/frame-0040.png')),
        'the page\'s own player steps to the bench\'s frame 40 of the preview flight');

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
  const room = await page.$eval('#stage', (e) => e.clientWidth);
  check(fitted[0] <= room && fitted[0] > 650, `fit fills the room (${fitted[0]} of ${room} pixels)`);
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
} finally {
  await close();
}
if (failures) {
  console.log(`${failures} check(s) failed`);
  process.exit(1);
}
console.log('every browser check passed');
