// The panel studio in the system's Chromium and Firefox, headless:
//   - the fixture aircraft's panel folder, as a zip dropped onto the page,
//     opens with every window; a gauge dragged by mouse and by touch, one
//     resized by its handle, one added from the catalogue and one deleted,
//     with undo and redo, give the panel writer's edits; the saved file
//     (the download) equals the expected file byte for byte, and
//     gauge-bench panel draws it with the added gauge where it was dropped;
//   - another folder with our own modules renamed as other makers' and the
//     inspector tests' synthetic module: their gauges are drawn by their
//     faces at rest, a damaged module and a damaged bitmap are refused by
//     name while the rest is shown.
//
//   node web/test/studio.mjs <page folder> <native build> <windows build> <screenshot folder>
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync, existsSync, mkdirSync, copyFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchers } from './live-checks.mjs';
import { decodePng } from './png.mjs';
import { makeZip } from '../studio/test/zip.mjs';

const [pageDir, nativeBuild, windowsBuild, shots] = process.argv.slice(2);
if (!shots) {
  console.error('usage: node web/test/studio.mjs <page folder> <native build> <windows build> <screenshot folder>');
  process.exit(2);
}
const source = resolve(new URL('../..', import.meta.url).pathname);
mkdirSync(shots, { recursive: true });

let failures = 0, passes = 0;
function checkAll(ok, what) {
  if (ok) ++passes; else { ++failures; console.log(`FAIL ${what}`); }
  return ok;
}
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// The fixture aircraft: its panel.cfg and the backgrounds the native build
// drew beside it, with a module of ours renamed as the clock's maker's.
const fixture = join(nativeBuild, 'tests/bench/aircraft/panel');
const aircraft = readdirSync(fixture).sort().map((f) => ({ path: `Fixture Aircraft/panel/${f}`, bytes: readFileSync(join(fixture, f)) }));
aircraft.push({ path: 'Fixture Aircraft/panel/Clockworks.gau', bytes: readFileSync(join(windowsBuild, 'gauges/ORV_RadiatorDial.gau')) });
aircraft.push({ path: 'Fixture Aircraft/texture/huge.dds', bytes: new Uint8Array(1000) });

// Other makers' modules: ours renamed, the synthetic module, a damaged one.
const seeds = mkdtempSync(join(tmpdir(), 'studio-seeds-'));
execFileSync(join(nativeBuild, 'tests/inspect/inspect_seeds'), [seeds]);
const others = [
  { path: 'panel/panel.cfg', bytes: Buffer.from(
    '[Window00]\r\nfile=bad.bmp\r\nsize_mm=400,200\r\nbackground_color=40,60,50\r\n' +
    'gauge00=Dials!ORV_RadiatorDial, 10, 10, 150\r\ngauge01=Synth!test.gauge, 200, 20, 80, 60\r\n' +
    'gauge02=Broken!Broken, 300, 20, 60, 60\r\n') },
  { path: 'panel/Dials.gau', bytes: readFileSync(join(windowsBuild, 'gauges/ORV_RadiatorDial.gau')) },
  { path: 'panel/Synth.gau', bytes: readFileSync(join(seeds, 'small-610.gau')) },
  { path: 'panel/Broken.gau', bytes: readFileSync(join(windowsBuild, 'gauges/ORV_RadiatorDial.gau')).subarray(0, 300) },
  { path: 'panel/bad.bmp', bytes: Buffer.from('BM this is no bitmap') },
];
rmSync(seeds, { recursive: true, force: true });

// Every check in one browser; `name` prefixes what fails and the
// screenshots' names past the first browser's.
async function checkIn(name, launch, shotPrefix) {
const downloads = mkdtempSync(join(tmpdir(), 'studio-downloads-'));
const { browser, close } = await launch();
const check = (ok, what) => checkAll(ok, `${name}: ${what}`);
const shot = (file) => join(shots, shotPrefix + file);
try {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  // Chromium saves the download where it is told; elsewhere the bytes the
  // download hands over are compared.
  if (name === 'chromium') {
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  }
  await page.goto(pathToFileURL(join(resolve(pageDir), 'index.html')).href + '?paused');
  await page.waitForSelector('body[data-ready="1"]');

  // A scripted drop of the zip onto the page (a browser driver cannot fill
  // a folder input).
  const drop = async (entries, name) => {
    await page.evaluate(async (bytes, n) => {
      const t = new DataTransfer();
      t.items.add(new File([new Uint8Array(bytes)], n, { type: 'application/zip' }));
      document.dispatchEvent(new DragEvent('drop', { dataTransfer: t, bubbles: true, cancelable: true }));
    }, [...makeZip(entries)], name);
    await page.waitForFunction(() => window.GaugeStudio.state() && !window.GaugeStudio.opening());
  };

  // ---- other makers' modules ------------------------------------------------------
  await drop(others, 'others.zip');
  const messages = await page.evaluate(() => window.GaugeStudio.messages());
  check(messages.some((m) => /^bad\.bmp was not read: /.test(m)), `the damaged bitmap refused by name: ${messages.join(' | ')}`);
  check(messages.some((m) => /^Broken\.gau was not read: /.test(m)), `the damaged module refused by name: ${messages.join(' | ')}`);
  const drawn = await page.evaluate(() => window.GaugeStudio.drawnAs('Window00'));
  check(same(drawn, { gauge00: 'face', gauge01: 'face', gauge02: 'box' }), `faces at rest and a box: ${JSON.stringify(drawn)}`);
  // The bench's layout refuses the window for its damaged background: the
  // studio draws it alone and says so.
  const fallback = await page.evaluate(() => [window.GaugeStudio.drawnBy(), window.GaugeStudio.messages()]);
  check(fallback[0] === 'studio' && fallback[1].some((m) => /^Window00 is drawn by the studio alone: .*bad\.bmp/.test(m)),
        `the window the bench's layout refuses: ${JSON.stringify(fallback)}`);
  // The synthetic module's face: its background's grey frame at (1, 1) of
  // the gauge, drawn at the 80 x 60 the line asks for.
  const pixel = await page.evaluate(() => window.GaugeStudio.pixel(200 + 1.5 * 2, 20 + 1.5 * 2));
  check(pixel[0] === 160 && pixel[1] === 160 && pixel[2] === 160, `the synthetic face's frame: ${pixel}`);
  await page.screenshot({ path: shot('studio-others.png'), clip: { x: 0, y: 0, width: 1900, height: 820 } });

  // ---- the fixture aircraft ----------------------------------------------------------
  await drop(aircraft, 'fixture.zip');
  const opened = await page.evaluate(() => {
    const s = window.GaugeStudio.state();
    return { windows: s.studio.doc.windows.map((w) => [w.section, w.gauges.length]), messages: window.GaugeStudio.messages() };
  });
  check(same(opened.windows, [['Window00', 8], ['Window01', 2], ['Window02', 2], ['Vcockpit01', 3]]), `the windows: ${JSON.stringify(opened.windows)}`);
  check(await page.evaluate(() => window.GaugeStudio.drawnBy()) === 'bench', 'the window at rest is the bench\'s layout');
  // The window's file= as written, while the window shows its widest
  // variant, file_1024=, as the bench's layout does.
  const fields = await page.evaluate(() => [document.getElementById('studioFile').value, window.GaugeStudio.state().chosen.get('Window00')]);
  check(same(fields, ['main.bmp', 'main_1024.bmp']), `file= and the variant shown: ${fields}`);
  await page.screenshot({ path: shot('studio-window.png'), clip: { x: 0, y: 0, width: 1900, height: 760 } });
  // The screen view: the visible windows placed on a 1280 x 1024 screen.
  await page.select('#studioScreen', '1280x1024');
  await page.select('#studioView', 'screen');
  await page.screenshot({ path: shot('studio-screen.png') });
  await page.select('#studioView', 'window');
  await page.select('#studioZoom', '1');

  // Points of the window in units (zoom 1), where the canvas is now: a
  // message above it moves it down.
  let canvas = null;
  const where = async () => { canvas = await (await page.$('#studioCanvas')).boundingBox(); };
  const at = (x, y) => [canvas.x + x, canvas.y + y];
  await where();
  const edits = () => page.evaluate(() => window.GaugeStudio.edits());

  // Drag gauge00 (40, 60) by mouse 50 right and 20 down, in steps.
  await page.mouse.move(...at(90, 110));
  await page.mouse.down();
  for (let k = 1; k <= 5; ++k) await page.mouse.move(...at(90 + 10 * k, 110 + 4 * k));
  await page.mouse.up();
  check(same(await edits(), ['Window00:gauge00=90,80']), `mouse drag: ${await edits()}`);

  // Drag gauge04 (540, 60) by touch 30 left and 100 down.
  await where();
  await page.touchscreen.touchStart(...at(580, 100));
  for (let k = 1; k <= 4; ++k) await page.touchscreen.touchMove(...at(580 - 7.5 * k, 100 + 25 * k));
  await page.touchscreen.touchEnd();
  check(same((await edits())[1], 'Window00:gauge04=510,160'), `touch drag: ${await edits()}`);

  // Resize gauge02 (280, 60, 100 x 115) by its lower right handle, 20
  // right: the proportions kept, 120 x 138.
  await where();
  await page.mouse.click(...at(330, 110));
  await page.mouse.move(...at(380, 175));
  await page.mouse.down();
  await page.mouse.move(...at(390, 175));
  await page.mouse.move(...at(400, 177));
  await page.mouse.up();
  check(same((await edits())[2], 'Window00:gauge02=280,60,120,138'), `resize: ${await edits()}`);

  // Add a tachometer from the catalogue, dropped at (600, 250).
  await page.$eval('.catalogueItem[data-gauge="ORV_Tachometer"]', (e) => e.scrollIntoView());
  const item = await (await page.$('.catalogueItem[data-gauge="ORV_Tachometer"]')).boundingBox();
  await page.mouse.move(item.x + 10, item.y + 5);
  await page.mouse.down();
  await page.mouse.move(item.x + 200, item.y + 5);
  await where();
  await page.mouse.move(...at(600, 250));
  await page.mouse.up();
  check(same((await edits())[3], 'Window00:gauge=ORV_Tachometer!ORV_Tachometer,600,250'), `add: ${await edits()}`);
  check(await page.evaluate(() => window.GaugeStudio.state().selected) === 'gauge08', 'the added gauge is gauge08 and selected');

  // Delete gauge06 (the twin the module lacks), picked from the list.
  await page.click('#studioGauges button[data-key="gauge06"]');
  await page.keyboard.press('Delete');
  // Shift+Right on gauge05 moves it ten units.
  await page.click('#studioGauges button[data-key="gauge05"]');
  await page.keyboard.down('Shift');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.up('Shift');
  await page.keyboard.press('ArrowUp');
  const all = await edits();
  check(same(all.slice(4), ['Window00:gauge06=delete', 'Window00:gauge05=690,60', 'Window00:gauge05=690,59']), `delete and keys: ${all}`);

  // Undo three times, redo twice.
  await page.keyboard.down('Control');
  for (let k = 0; k < 3; ++k) await page.keyboard.press('z');
  check(same(await edits(), all.slice(0, 4)), `undo: ${await edits()}`);
  await page.keyboard.down('Shift');
  await page.keyboard.press('z');
  await page.keyboard.press('z');
  await page.keyboard.up('Shift');
  await page.keyboard.up('Control');
  check(same(await edits(), all.slice(0, 6)), `redo: ${await edits()}`);
  check(await page.evaluate(() => window.GaugeStudio.drawnBy()) === 'bench', 'the edited window is the bench\'s layout of the file as it stands');
  await page.screenshot({ path: shot('studio-edited.png') });

  // Review and save: the diff, then the download.
  await page.click('#studioSave');
  const diff = await page.$eval('#studioDiff', (d) => d.innerText);
  check(/\+ gauge00=ORV_Q7_Velocity!ORV_Q7_Velocity,\s*90, 80/.test(diff), `the diff shows the moved line:\n${diff}`);
  await page.screenshot({ path: shot('studio-review.png'), clip: { x: 180, y: 50, width: 1540, height: 400 } });
  const handed = await page.evaluate(() => Array.from(window.GaugeStudio.saved() || []));
  await page.click('#studioDownload');
  const saved = join(downloads, 'panel.cfg');
  if (name === 'chromium') for (let k = 0; k < 50 && !existsSync(saved); ++k) await new Promise((r) => setTimeout(r, 100));
  else writeFileSync(saved, Buffer.from(handed));
  const expected = readFileSync(join(source, 'web/studio/test/fixture-saved.cfg'));
  check(existsSync(saved) && readFileSync(saved).equals(expected), 'the saved panel.cfg equals web/studio/test/fixture-saved.cfg byte for byte');

  // gauge-bench panel draws the saved file with the tachometer where it
  // was dropped: the window differs from the original's there.
  if (existsSync(saved)) {
    const folder = mkdtempSync(join(tmpdir(), 'studio-saved-'));
    for (const f of readdirSync(fixture)) copyFileSync(join(fixture, f), join(folder, f));
    const render = (name) => {
      execFileSync(join(nativeBuild, 'bench/gauge-bench'), ['panel', folder, '--window', 'Window00', '-o', join(folder, name)], { stdio: 'pipe' });
      return decodePng(readFileSync(join(folder, name)));
    };
    const before = render('before.png');
    copyFileSync(saved, join(folder, 'panel.cfg'));
    const after = render('after.png');
    const differs = (x0, y0, w, h) => {
      let n = 0;
      for (let y = y0; y < y0 + h; ++y)
        for (let x = x0; x < x0 + w; ++x)
          for (let c = 0; c < 4; ++c) if (before.pixels[(y * before.width + x) * 4 + c] !== after.pixels[(y * after.width + x) * 4 + c]) { ++n; break; }
      return n / (w * h);
    };
    check(before.width === after.width && differs(600 + 10, 250 + 10, 55, 55) > 0.5, 'gauge-bench panel draws the added tachometer at (600, 250)');
    check(differs(700, 200, 40, 40) === 0, 'gauge-bench panel draws the rest of the window as it was');
    copyFileSync(join(folder, 'after.png'), shot('studio-saved-bench.png'));
    rmSync(folder, { recursive: true, force: true });
  }
  check(errors.length === 0, `no page error: ${errors.join(' | ')}`);
} finally {
  await close();
  rmSync(downloads, { recursive: true, force: true });
}
}

// Chromium (its screenshots for the guide) and Firefox.
await checkIn('chromium', launchers.chromium, '');
await checkIn('firefox', launchers.firefox, 'firefox-');
console.log(`studio: ${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
