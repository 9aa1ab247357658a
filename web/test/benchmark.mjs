// Figures of the page in headless Chromium, for the README's performance
// record (scripts/bench-web; not a test): frames per second of the sample
// panel at 1x and 2x with the aircraft flying, uncapped (update, draw, and
// the picture put on the canvas); the time from opening the page to its
// first frame; the page's size on disk and gzip-compressed.
//
//   node web/test/benchmark.mjs <page folder> [--quick]
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { cpus, loadavg } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import { chromiumPath, launchChromium } from './chromium.mjs';

const [pageDir, flag] = process.argv.slice(2);
if (!pageDir) {
  console.error('usage: node web/test/benchmark.mjs <page folder> [--quick]');
  process.exit(2);
}
const quick = flag === '--quick';
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const { browser, close } = await launchChromium();
const rows = [];
try {
  const page = await browser.newPage();
  const url = pathToFileURL(resolve(pageDir, 'index.html')).href;
  const firsts = [];
  for (let k = 0; k < (quick ? 3 : 15); ++k) {
    await page.goto(url + '?paused', { waitUntil: 'load' });
    await page.waitForSelector('body[data-ready="1"]');
    firsts.push(await page.evaluate(() => window.panelPage.firstFrameAt));
  }
  rows.push(['Time from opening the page to the first frame', `${median(firsts).toFixed(0)} ms`,
             `median of ${firsts.length} loads from the file, ${Math.min(...firsts).toFixed(0)} to ${Math.max(...firsts).toFixed(0)} ms`,
             '< 300 ms']);
  for (const scale of [1, 2]) {
    const frames = quick ? 300 : 2000;
    const turns = [];
    for (let turn = 0; turn < 5; ++turn) {
      const ms = await page.evaluate((s, n) => {
        window.panelPage.showPanel(s);
        window.panelPage.set(128, 12000); // throttle
        // The aircraft flying: climbing, turning, speeding up, the engine turning.
        const flying = (k, set) => {
          set(61, 120 + 40 * Math.sin(k / 90));
          set(74, 300 + k * 0.8);
          set(65, 256 * 3 * Math.cos(k / 60));
          set(81, (k * 0.7) % 360);
          set(390, 2200 + 300 * Math.sin(k / 45));
          set(417, 640 + 10 * Math.sin(k / 200));
        };
        window.panelPage.run(60, flying);
        return window.panelPage.run(n, flying);
      }, scale, frames);
      turns.push(frames / (ms / 1000));
    }
    const fps = Math.max(...turns);
    const [w, h] = await page.evaluate(() => window.panelPage.size());
    rows.push([`Sample panel ${scale}x (${w} × ${h}), flying, uncapped`, `${Math.round(fps).toLocaleString('en')} fps`,
               `${(fps / 60).toFixed(1)}x the display's 60; best of 5 turns of ${frames} frames`, '≥ 240 fps']);
  }
} finally {
  await close();
}
let disk = 0, gzipped = 0;
for (const f of readdirSync(pageDir, { recursive: true })) {
  if (!statSync(join(pageDir, f)).isFile()) continue; // the studio's scripts are in studio/
  const bytes = readFileSync(join(pageDir, f));
  disk += statSync(join(pageDir, f)).size;
  gzipped += gzipSync(bytes, { level: 9 }).length;
}
rows.push(['Page on disk (dist/web)', `${(disk / 1024).toFixed(0)} KiB`, `${disk.toLocaleString('en')} bytes`, '< 2.5 MB']);
rows.push(['Page gzip-compressed, file by file', `${(gzipped / 1024).toFixed(0)} KiB`, `${gzipped.toLocaleString('en')} bytes`, '< 600 KB']);
const load = loadavg()[0].toFixed(1);
const version = execFileSync(chromiumPath, ['--version'], { stdio: ['ignore', 'pipe', 'ignore'] }).toString().trim();
console.log(`${version}, ${cpus()[0].model}, ${cpus().length} cores, load average ${load}${quick ? ' (quick)' : ''}\n`);
console.log('| What | Measured | Beside it | Goal |\n|---|---|---|---|');
for (const r of rows) console.log(`| ${r.join(' | ')} |`);
