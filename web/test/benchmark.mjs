// Figures of the page in headless Chromium beside the native bench, one run
// (scripts/bench-web; not a test): the sample panel flying the native
// measurement's flight (gauge-perf-draw --flight), frames per second
//   - of the page's live frame (the update, the picture and the picture put
//     on the canvas) and of its core alone (update and picture), at 1x and
//     2x, against the native bench drawing the same panel at the same scale
//     on the screen's pixels (gauge-perf-draw), as ratios;
//   - the same at device pixel ratio 2 (the core drawing at twice the scale);
//   - with Chromium's CPU throttled 6 times (its emulation of a low-end
//     device), the 2x panel at device pixel ratio 2;
// the time from opening the page to its first frame over fifteen loads; the
// page's size on disk and gzip-compressed.
//
//   node web/test/benchmark.mjs <page folder> <native build> [--quick]
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { cpus, loadavg } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import { chromiumPath, launchChromium } from './browsers.mjs';

const [pageDir, nativeBuild, flag] = process.argv.slice(2);
if (!nativeBuild) {
  console.error('usage: node web/test/benchmark.mjs <page folder> <native build> [--quick]');
  process.exit(2);
}
const quick = flag === '--quick';
const source = resolve(new URL('../..', import.meta.url).pathname);
const sorted = (xs) => [...xs].sort((a, b) => a - b);
const median = (xs) => sorted(xs)[Math.floor(xs.length / 2)];
const percentile = (xs, p) => sorted(xs)[Math.min(xs.length - 1, Math.ceil(p * xs.length) - 1)];
const fps = (x) => `${Math.round(x).toLocaleString('en')} fps`;

// The native bench: the same panel, the same flight, at the scales the page
// draws at on the screen's pixels.
const perfDraw = join(nativeBuild, 'perf/gauge-perf-draw');
const flight = JSON.parse(execFileSync(perfDraw, ['--flight']).toString());
const nativeOut = execFileSync(perfDraw, ['--panel', join(source, 'package/panel.cfg'), '--panel-only', '--no-target',
                                          '--seconds', quick ? '0.5' : '2', '--scales', '1,2,4']).toString();
const native = {};
for (const m of nativeOut.matchAll(/ (\d+)x \((\d+) x (\d+),[^\t]*\t([\d,]+) fps/g)) native[m[1]] = +m[4].replace(/,/g, '');

const { browser, close } = await launchChromium();
const rows = [];
try {
  const page = await browser.newPage();
  const url = pathToFileURL(resolve(pageDir, 'index.html')).href + '?paused';
  const open = async (ratio) => {
    await page.setViewport({ width: 1900, height: 1100, deviceScaleFactor: ratio });
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForSelector('body[data-ready="1"]');
    await page.evaluate((f) => { window.benchFlight = f; }, flight);
  };

  const firsts = [];
  for (let k = 0; k < (quick ? 3 : 15); ++k) {
    await open(1);
    firsts.push(await page.evaluate(() => window.panelPage.firstFrameAt));
  }

  // Frames per second of the page's live frame or of its core alone, the
  // best of five turns.
  const measure = async (scale, how) => {
    const frames = quick ? 300 : 1500;
    let best = 0;
    for (let turn = 0; turn < 5; ++turn) {
      const ms = await page.evaluate((s, n, h) => {
        window.panelPage.showPanel(s);
        const { tokens, frames: table } = window.benchFlight;
        const flying = (k, set) => { const row = table[k % table.length]; for (let i = 0; i < tokens.length; ++i) set(tokens[i], row[i]); };
        window.panelPage[h](60, flying);
        return window.panelPage[h](n, flying);
      }, scale, frames, how);
      best = Math.max(best, frames / (ms / 1000));
    }
    return best;
  };

  for (const ratio of [1, 2]) {
    await open(ratio);
    for (const scale of [1, 2]) {
      const device = scale * ratio;
      const [w, h] = await page.evaluate((s) => { window.panelPage.showPanel(s); return window.panelPage.size(); }, scale);
      const live = await measure(scale, 'run'), core = await measure(scale, 'runCore');
      const at = `${scale}x, device pixel ratio ${ratio} (${w} × ${h} pixels)`;
      const goalLive = scale === 2 && ratio === 1 ? '≥ 240 fps' : '';
      rows.push([`Page, live frame, ${at}`, fps(live), `${(live / native[device]).toFixed(2)} of native ${fps(native[device])}`, goalLive]);
      rows.push([`Page, core alone, ${at}`, fps(core), `${(core / native[device]).toFixed(2)} of native`, '≥ 0.7 of native']);
    }
  }
  // A low-end device: Chromium's CPU throttled 6 times.
  await open(2);
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 6 });
  const throttled = await measure(2, 'run');
  const throttledCore = await measure(2, 'runCore');
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  rows.push(['Page, live frame, 2x, device pixel ratio 2, CPU throttled 6×', fps(throttled),
             `core alone ${fps(throttledCore)}`, '≥ 30 fps']);
  rows.push(['Time from opening the page to the first frame', `${median(firsts).toFixed(0)} ms`,
             `median of ${firsts.length} loads from the file; 90th percentile ${percentile(firsts, 0.9).toFixed(0)} ms, ` +
             `${Math.min(...firsts).toFixed(0)} to ${Math.max(...firsts).toFixed(0)} ms`, '< 300 ms median, < 400 ms 90th percentile']);
} finally {
  await close();
}
let disk = 0, gzipped = 0;
for (const f of readdirSync(pageDir, { recursive: true })) {
  const path = join(pageDir, f);
  if (!statSync(path).isFile()) continue;
  disk += statSync(path).size;
  gzipped += gzipSync(readFileSync(path), { level: 9 }).length;
}
rows.push(['Page on disk (dist/web)', `${(disk / 1024).toFixed(0)} KiB`, `${disk.toLocaleString('en')} bytes`, '< 2.5 MB']);
rows.push(['Page gzip-compressed, file by file', `${(gzipped / 1024).toFixed(0)} KiB`, `${gzipped.toLocaleString('en')} bytes`, '< 600 KB']);
const load = loadavg()[0].toFixed(1);
const version = execFileSync(chromiumPath, ['--version'], { stdio: ['ignore', 'pipe', 'ignore'] }).toString().trim();
console.log(`${version}, ${cpus()[0].model}, ${cpus().length} cores, load average ${load}${quick ? ' (quick)' : ''}`);
console.log(`native: ${Object.entries(native).map(([s, f]) => `${s}x ${fps(f)}`).join(', ')}\n`);
console.log('| What | Measured | Beside it | Goal |\n|---|---|---|---|');
for (const r of rows) console.log(`| ${r.join(' | ')} |`);
