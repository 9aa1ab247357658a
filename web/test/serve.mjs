// scripts/serve's server: bound to 127.0.0.1 alone, serves the files of its
// folder and nothing outside it, whatever the request path says.
//
//   node web/test/serve.mjs
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync, symlinkSync, rmSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const top = mkdtempSync(join(tmpdir(), 'serve-test-'));
const folder = join(top, 'web');
mkdirSync(join(folder, 'sub'), { recursive: true });
writeFileSync(join(folder, 'index.html'), 'the page');
writeFileSync(join(folder, 'sub', 'a.js'), 'a script');
writeFileSync(join(top, 'secret.txt'), 'outside the folder');
symlinkSync(join(top, 'secret.txt'), join(folder, 'link.txt'));

const server = spawn(process.execPath, [new URL('../serve.mjs', import.meta.url).pathname, folder, '--port', '0'],
                     { stdio: ['ignore', 'pipe', 'inherit'] });
const address = await new Promise((resolve, reject) => {
  let out = '';
  server.stdout.on('data', (d) => {
    out += d;
    const m = /http:\/\/([\d.]+):(\d+)\//.exec(out);
    if (m) resolve({ host: m[1], port: +m[2] });
  });
  server.on('exit', () => reject(new Error('the server stopped: ' + out)));
});

const get = (path, method = 'GET') => new Promise((resolve, reject) => {
  const r = request({ host: '127.0.0.1', port: address.port, path, method }, (res) => {
    let body = '';
    res.on('data', (d) => { body += d; });
    res.on('end', () => resolve({ status: res.statusCode, body, type: res.headers['content-type'] }));
  });
  r.on('error', reject);
  r.end();
});

// request path, expected status, expected body ('' for any), why
const cases = [
  ['/', 200, 'the page', 'the folder gives its index.html'],
  ['/index.html', 200, 'the page', 'a file of the folder'],
  ['/sub/a.js', 200, 'a script', 'a file in a subfolder'],
  ['/sub/../index.html', 200, 'the page', 'a path that stays inside'],
  ['/../secret.txt', 404, '', 'a path climbing out of the folder'],
  ['/%2e%2e/secret.txt', 404, '', 'the climb written in percent escapes'],
  ['/sub/%2e%2e%2f%2e%2e%2fsecret.txt', 404, '', 'escaped slashes climbing out'],
  ['/..%5csecret.txt', 404, '', 'a backslash'],
  ['/link.txt', 404, '', 'a link leading outside the folder'],
  ['/%00index.html', 404, '', 'a NUL byte'],
  ['/%E0%A4%A', 404, '', 'a broken escape'],
  ['/sub', 404, '', 'a folder is no file'],
  ['/missing.js', 404, '', 'a file that is not there'],
];
let failures = 0;
if (address.host !== '127.0.0.1') {
  console.log(`FAIL the server listens on ${address.host}, not 127.0.0.1`);
  ++failures;
}
for (const [path, status, body, why] of cases) {
  const r = await get(path);
  if (r.status !== status || (body && r.body !== body)) {
    console.log(`FAIL ${path} (${why}): ${r.status} ${JSON.stringify(r.body)}`);
    ++failures;
  }
}
const post = await get('/index.html', 'POST');
if (post.status !== 405) { console.log(`FAIL POST answered ${post.status}`); ++failures; }
if ((await get('/sub/a.js')).type !== 'text/javascript; charset=utf-8') { console.log('FAIL the script type'); ++failures; }
server.kill();
rmSync(top, { recursive: true, force: true });
if (failures) process.exit(1);
console.log(`serve: ${cases.length + 2} requests answered as they should`);
