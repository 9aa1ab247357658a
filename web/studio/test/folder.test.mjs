// The panel folder's reader: zips whole and damaged, bounds, the choice of
// panel.cfg and what is read beside it.
import test from 'node:test';
import assert from 'node:assert/strict';
import './deflate-raw.mjs';
import folder from '../folder.js';
import { makeZip } from './zip.mjs';

const text = (s) => new TextEncoder().encode(s);
const blob = (bytes) => new Blob([bytes]);
const entry = (path, bytes) => ({ path, size: bytes.length, read: async () => bytes });

test('a zip of a folder reads back byte for byte, stored and deflated', async () => {
  const big = new Uint8Array(300000).map((_, i) => (i * 7) & 0xff);
  const zip = makeZip([
    { path: 'plane/panel/panel.cfg', bytes: text('[Window00]\r\nsize_mm=640\r\n') },
    { path: 'plane/panel/main.bmp', bytes: big },
    { path: 'plane/panel/Other.gau', bytes: text('MZ'), deflate: false },
  ]);
  const entries = await folder.zipEntries(blob(zip));
  assert.deepEqual(entries.map((e) => [e.path, e.size]),
    [['plane/panel/panel.cfg', 25], ['plane/panel/main.bmp', 300000], ['plane/panel/Other.gau', 2]]);
  assert.deepEqual(await entries[1].read(), big);
  const read = await folder.readPanelFolder(entries);
  assert.equal(read.folder, 'plane/panel');
  assert.equal(new TextDecoder().decode(read.panel.bytes), '[Window00]\r\nsize_mm=640\r\n');
  assert.deepEqual([...read.bitmaps.keys()], ['main.bmp']);
  assert.deepEqual([...read.modules.keys()], ['other']);
  assert.deepEqual(read.refused, []);
});

test('a damaged zip entry is refused by name and the rest is read', async () => {
  const good = text('x'.repeat(1000));
  const cases = [
    ['a wrong CRC', { crc: 1234 }, /CRC-32 does not match/],
    ['a size that is too small (a bomb)', { size: 10 }, /more data than its size says/],
    ['a size that is too large', { size: 5000 }, /less data than its size says/],
    ['data that does not inflate', { packedBytes: new Uint8Array([0xff, 0xff, 0xff, 0xff]) }, /damaged in the zip/],
  ];
  for (const [what, fault, message] of cases) {
    const zip = makeZip([
      { path: 'panel.cfg', bytes: text('[Window00]\n') },
      { path: 'bad.bmp', bytes: good, ...fault },
      { path: 'good.bmp', bytes: good },
    ]);
    const read = await folder.readPanelFolder(await folder.zipEntries(blob(zip)));
    assert.equal(read.refused.length, 1, what);
    assert.match(read.refused[0], /^bad\.bmp was not read: /, what);
    assert.match(read.refused[0], message, what);
    assert.deepEqual([...read.bitmaps.keys()], ['good.bmp'], what);
    assert.ok(read.panel, what);
  }
});

test('what is not a zip is refused as a whole', async () => {
  for (const bytes of [text('not a zip at all'), new Uint8Array(0), makeZip([{ path: 'a', bytes: text('a') }]).subarray(0, 40)])
    await assert.rejects(folder.zipEntries(blob(bytes)), folder.ZipError);
});

test('files over their bound are refused unread, by name', async () => {
  const bounds = { ...folder.limits, bitmapBytes: 100, moduleBytes: 200, totalBytes: 350 };
  let reads = 0;
  const sized = (path, size) => ({ path, size, read: async () => { ++reads; return new Uint8Array(size); } });
  const read = await folder.readPanelFolder([
    sized('huge.bmp', 101), sized('panel.cfg', 10), sized('fine.bmp', 100), sized('Big.gau', 201),
    sized('Fits.gau', 200), sized('last.bmp', 90), sized('texture.dds', 1e9),
  ], [], bounds);
  assert.equal(reads, 3); // panel.cfg, fine.bmp, Fits.gau
  assert.deepEqual(read.refused, [
    'huge.bmp was not read: 101 bytes, more than the 100 bytes read',
    'Big.gau was not read: 201 bytes, more than the 200 bytes read',
    'last.bmp was not read: the folder\'s files pass 350 bytes in all',
  ]);
  assert.deepEqual([...read.bitmaps.keys()], ['fine.bmp']);
  assert.deepEqual([...read.modules.keys()], ['fits']);
});

test('a zip entry over its bound is not inflated', async () => {
  const zip = makeZip([{ path: 'panel.cfg', bytes: text('[Window00]\n') }, { path: 'a.bmp', bytes: new Uint8Array(5000) }]);
  const read = await folder.readPanelFolder(await folder.zipEntries(blob(zip)), [], { ...folder.limits, bitmapBytes: 4096 });
  assert.match(read.refused[0], /^a\.bmp was not read: .*more than the/);
});

test('the shallowest panel.cfg is used, with only the files beside it', async () => {
  const read = await folder.readPanelFolder([
    entry('plane/panel.alt/panel.cfg', text('alt')),
    entry('plane/panel/PANEL.CFG', text('main')),
    entry('plane/panel/Main.BMP', text('bm')),
    entry('plane/panel.alt/alt.bmp', text('bm')),
    entry('plane/panel/sub/deep.bmp', text('bm')),
    entry('plane/panel/Clock.gau', text('MZ')),
    entry('plane/panel/readme.txt', text('no')),
  ]);
  assert.equal(read.folder, 'plane/panel');
  assert.equal(read.panel.name, 'PANEL.CFG');
  assert.deepEqual(read.others, ['plane/panel.alt/panel.cfg']);
  assert.deepEqual([...read.bitmaps.entries()].map(([k, v]) => [k, v.name]), [['main.bmp', 'Main.BMP']]);
  assert.deepEqual([...read.modules.keys()], ['clock']);
});

test('no panel.cfg is said so', async () => {
  const read = await folder.readPanelFolder([entry('a.bmp', text('x'))]);
  assert.equal(read.panel, null);
  assert.deepEqual(read.refused, ['no panel.cfg in what was opened']);
});

test('a folder opened with write access keeps the panel folder\'s handle', async () => {
  const file = (bytes) => ({ kind: 'file', getFile: async () => new Blob([bytes]) });
  const dir = (name, children) => ({
    kind: 'directory', name,
    async *entries() { for (const c of Object.entries(children)) yield c; },
  });
  const panel = dir('panel', { 'panel.cfg': file(text('[Window00]\n')), 'a.bmp': file(text('BM')) });
  const root = dir('Plane', { panel, 'readme.txt': file(text('x')), deep: dir('deep', { deeper: dir('deeper', {}) }) });
  const refused = [];
  const entries = await folder.handleEntries(root, refused, { ...folder.limits, depth: 2 });
  assert.deepEqual(entries.map((e) => e.path), ['Plane/panel/panel.cfg', 'Plane/panel/a.bmp', 'Plane/readme.txt']);
  assert.deepEqual(refused, ['Plane/deep/deeper: folders deeper than 2 are not read']);
  const read = await folder.readPanelFolder(entries, refused);
  assert.equal(read.panel.folder, panel);
  assert.deepEqual([...read.bitmaps.keys()], ['a.bmp']);
});
