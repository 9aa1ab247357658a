// The panel studio's figures in headless Chromium (not a test; the
// performance record): how long the corpus's largest panel (22 windows, 134
// gauges) and the fixture aircraft take to open, and how fast a drag of a
// gauge redraws the window, each pointer move handled and drawn in full, and
// how long its end takes to lay the window out again by the bench.
//
//   node web/test/studio-benchmark.mjs <page folder> <native build>
import { readFileSync, readdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchChromium } from './chromium.mjs';
import { makeZip } from '../studio/test/zip.mjs';

const [pageDir, nativeBuild] = process.argv.slice(2);
if (!nativeBuild) {
  console.error('usage: node web/test/studio-benchmark.mjs <page folder> <native build>');
  process.exit(2);
}
const source = resolve(new URL('../..', import.meta.url).pathname);
const folderZip = (dir, root) => makeZip(readdirSync(dir).sort().map((f) => ({ path: `${root}/${f}`, bytes: readFileSync(join(dir, f)) })));
const panels = [
  ['corpus airliner_editor_22 (22 windows, 134 gauges)', folderZip(join(source, 'tests/bench/panels/airliner_editor_22'), 'airliner/panel')],
  ['fixture aircraft (4 windows, 15 gauges, backgrounds)', folderZip(join(nativeBuild, 'tests/bench/aircraft/panel'), 'fixture/panel')],
];

const { browser, close } = await launchChromium();
try {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(join(resolve(pageDir), 'index.html')).href + '?paused');
  await page.waitForSelector('body[data-ready="1"]');
  for (const [name, zip] of panels) {
    const figures = await page.evaluate(async (bytes) => {
      const S = window.GaugeStudio;
      const opened = [];
      for (let k = 0; k < 5; ++k) {
        const t0 = performance.now();
        await S.openZip(new Uint8Array(bytes));
        opened.push(performance.now() - t0);
      }
      // A drag of the window's first gauge: 300 pointer moves, each one a
      // step of the model and a full redraw of the window.
      const s = S.state();
      const w = s.studio.window(s.section);
      const c = document.getElementById('studioCanvas');
      const r = c.getBoundingClientRect();
      const b = s.studio.box(w.section, w.gauges[0].key);
      const unit = r.width / Math.max(1, Number(document.getElementById('studioUnits').textContent.split(' ')[0]));
      const x0 = r.left + (b.x + b.width / 2) * unit, y0 = r.top + (b.y + b.height / 2) * unit;
      const event = (type, x, y) => c.dispatchEvent(new PointerEvent(type, { clientX: x, clientY: y, pointerId: 7, pointerType: 'mouse', button: 0, bubbles: true }));
      event('pointerdown', x0, y0);
      const moves = 300, t0 = performance.now();
      for (let k = 1; k <= moves; ++k) event('pointermove', x0 + (k % 60), y0 + (k % 40) / 2);
      const each = (performance.now() - t0) / moves;
      // Its end: the step through the writer and the window laid out again
      // by the bench from the file as it stands.
      const t1 = performance.now();
      event('pointerup', x0, y0);
      const settle = performance.now() - t1;
      return { opened, each, settle, gauges: s.studio.doc.windows.reduce((n, w) => n + w.gauges.length, 0), windows: s.studio.doc.windows.length };
    }, [...zip]);
    const sorted = [...figures.opened].sort((a, b) => a - b);
    console.log(`${name}: ${figures.windows} windows, ${figures.gauges} gauges; opens in ${sorted[2].toFixed(0)} ms (median of 5, first ${figures.opened[0].toFixed(0)} ms); ` +
                `a drag redraws in ${figures.each.toFixed(2)} ms a move (${(1000 / figures.each).toFixed(0)} a second), ` +
                `its end (writer and the bench's layout) in ${figures.settle.toFixed(1)} ms`);
  }
} finally {
  await close();
}
