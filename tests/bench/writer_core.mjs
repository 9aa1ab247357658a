// The panel writer in the page's core (gauge-web.wasm, web_panel_rewrite and
// web_panel_keys) against the native bench's: every file of the panel corpus
// and of its edited cases written back byte for byte; each edited case's
// edits giving the bytes the native --rewrite gives (its pinned
// <case>/panel.cfg); a window that is not there refused with the message the
// command line gives; the gauge keys listed in the reader's order.
//
//   node writer_core.mjs <gauge-web.wasm> <tests/bench folder>
// Exit 77 (skipped) when the core has not been built (the wasm preset).
import { existsSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';

const [corePath, benchDir] = process.argv.slice(2);
if (!benchDir) {
  console.error('usage: node writer_core.mjs <gauge-web.wasm> <tests/bench folder>');
  process.exit(2);
}
if (!existsSync(corePath)) {
  console.log(`skipped: no ${corePath} (build the wasm preset first)`);
  process.exit(77);
}

// The core with no modules and no files: the writer needs neither.
let memory;
const nothing = () => 8; // EBADF
const wasi = new Proxy({
  environ_sizes_get(count, size) {
    const u32 = new Uint32Array(memory.buffer);
    u32[count >> 2] = 0;
    u32[size >> 2] = 0;
    return 0;
  },
  environ_get: () => 0,
  path_open: () => 44,
  proc_exit(code) { throw new Error(`the core exited with status ${code}`); },
}, { get: (target, name) => target[name] || nothing });
const gauge = { fault() {}, openModule: () => 0 };
const instance = new WebAssembly.Instance(new WebAssembly.Module(readFileSync(corePath)),
                                          { wasi_snapshot_preview1: wasi, gauge });
const x = instance.exports;
memory = x.memory;
x._initialize();

function put(bytes) {
  const p = x.web_alloc(bytes.length);
  new Uint8Array(memory.buffer).set(bytes, p);
  return [p, bytes.length];
}
const utf8 = (s) => new TextEncoder().encode(s);
function text() {
  return Buffer.from(new Uint8Array(memory.buffer, x.web_text(), x.web_text_size()));
}
function rewrite(bytes, name, edits) {
  const args = [...put(bytes), ...put(utf8(name)), ...put(utf8(edits.join('\n')))];
  const ok = x.web_panel_rewrite(...args);
  for (let k = 0; k < args.length; k += 2) x.web_free(args[k]);
  return { ok, bytes: text() };
}

let failures = 0, checked = 0;
function check(ok, what) {
  ++checked;
  if (!ok) {
    ++failures;
    console.log(`FAIL ${what}`);
  }
}

const folders = (dir) => readdirSync(dir).filter((n) => statSync(join(dir, n)).isDirectory());
for (const top of ['panels', 'panels_edited']) {
  for (const folder of folders(join(benchDir, top))) {
    for (const name of readdirSync(join(benchDir, top, folder))) {
      const bytes = readFileSync(join(benchDir, top, folder, name));
      const r = rewrite(bytes, name, []);
      check(r.ok === 1 && r.bytes.equals(bytes), `${top}/${folder}/${name} written back as read (${r.bytes.length} bytes)`);
    }
  }
}

const cases = join(benchDir, 'panels_edited');
for (const file of readdirSync(cases).filter((n) => n.endsWith('.edits'))) {
  const lines = readFileSync(join(cases, file), 'utf8').split('\n').filter((l) => l && !l.startsWith('#'));
  const [from, ...edits] = lines;
  const source = join(benchDir, 'panels', from);
  const name = readdirSync(source)[0];
  const expected = readFileSync(join(cases, file.replace(/\.edits$/, ''), 'panel.cfg'));
  const r = rewrite(readFileSync(join(source, name)), name, edits);
  check(r.ok === 1 && r.bytes.equals(expected), `${file}: the core's edits give the bytes of the native --rewrite`);
}

const sample = readFileSync(join(benchDir, 'data/panel.cfg'));
let r = rewrite(sample, 'panel.cfg', ['Window07:visible=0']);
check(r.ok === 0 && r.bytes.toString() === 'panel.cfg: no section [Window07]', `a missing window refused: ${r.bytes}`);
r = rewrite(sample, 'panel.cfg', ['Window00:gauge09=1,2']);
check(r.ok === 0 && r.bytes.toString() === 'panel.cfg: no gauge09 in [Window00]', `a missing gauge refused: ${r.bytes}`);
r = rewrite(sample, 'panel.cfg', ['Window00:gauge00=left']);
check(r.ok === 0 && r.bytes.toString() === "a gauge's placement takes whole numbers, not \"left\"",
      `a malformed edit refused: ${r.bytes}`);

const keysArgs = [...put(sample), ...put(utf8('window00'))];
x.web_panel_keys(...keysArgs);
check(text().toString() === '["gauge00","gauge01"]', `the gauge keys of [Window00]: ${text()}`);

console.log(`${checked - failures} of ${checked} checks of the core's writer passed`);
process.exit(failures ? 1 : 0);
