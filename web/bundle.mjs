// Lays out the page in a folder: the sources of web/ and assets.js, every
// file the page needs (the core, the side modules, the bitmaps, the font, the
// sample panel and the scenarios) in one gzip-compressed bundle, written as
// base64 into a script, because a page opened from a folder may not fetch
// files beside it. index.html gets the package's version (VERSION) for
// its @VERSION@.
//
//   node web/bundle.mjs <wasm build> <native build> <font> <out folder>
import { readFileSync, readdirSync, writeFileSync, mkdirSync, copyFileSync, existsSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const [wasmBuild, nativeBuild, font, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node web/bundle.mjs <wasm build> <native build> <font> <out folder>');
  process.exit(2);
}
const web = dirname(fileURLToPath(import.meta.url));
const source = join(web, '..');

const files = [];
const add = (name, path) => files.push([name, readFileSync(path)]);
add('gauge-web.wasm', join(wasmBuild, 'web/gauge-web.wasm'));
for (const f of readdirSync(join(wasmBuild, 'gauges')).filter((f) => f.endsWith('.wasm')).sort()) {
  const module = f.slice(0, -5);
  add(`gauges/${f}`, join(wasmBuild, 'gauges', f));
  const listed = readFileSync(join(nativeBuild, 'gauges', module, 'bitmaps.txt'), 'utf8');
  for (const m of listed.matchAll(/^0x([0-9A-Fa-f]+)/gm)) {
    const id = m[1].toUpperCase().padStart(4, '0');
    add(`${module}/${id}.bmp`, join(nativeBuild, 'gauges', module, `${id}.bmp`));
  }
}
add('font.ttf', font);
add('panel.cfg', join(source, 'package/panel.cfg'));
add('preview-flight.txt', join(source, 'package/preview-flight.txt'));
add('gallery.txt', join(source, 'package/gallery.txt'));
add('live/c172p.map', join(web, 'live/c172p.map'));
for (const f of readdirSync(join(source, 'package/gallery')).filter((f) => f.endsWith('.txt')).sort())
  add(`gallery/${f}`, join(source, 'package/gallery', f));

const index = Buffer.from(JSON.stringify(files.map(([name, bytes]) => [name, bytes.length])) + '\n');
const packed = gzipSync(Buffer.concat([index, ...files.map(([, bytes]) => bytes)]), { level: 9 });
mkdirSync(out, { recursive: true });
writeFileSync(join(out, 'assets.js'), `window.GAUGE_ASSETS = "${packed.toString('base64')}";\n`);
for (const f of ['page.js', 'core.js', 'page.css', 'serve.mjs'])
  if (existsSync(join(web, f))) copyFileSync(join(web, f), join(out, f));
// The panel studio's scripts and style.
mkdirSync(join(out, 'studio'), { recursive: true });
for (const f of ['folder.js', 'model.js', 'diff.js', 'studio.js', 'studio.css'])
  copyFileSync(join(web, 'studio', f), join(out, 'studio', f));
// The live link's scripts, and its mapping file for a person to read.
mkdirSync(join(out, 'live'), { recursive: true });
for (const f of ['mapping.js', 'link.js', 'panel.js', 'c172p.map']) copyFileSync(join(web, 'live', f), join(out, 'live', f));
// The page's title shows the package's version, written once in VERSION.
const version = readFileSync(join(source, 'VERSION'), 'utf8').trim();
writeFileSync(join(out, 'index.html'), readFileSync(join(web, 'index.html'), 'utf8').replaceAll('@VERSION@', version));
console.log(`${out}: ${files.length} files, ${packed.length} bytes compressed`);
