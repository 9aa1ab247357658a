// scripts/serve's server: bound to 127.0.0.1 alone, serves the files of its
// folder and nothing outside it, whatever the request path says; one client
// flooding it (pipelined requests, answers left unread, more connections
// than it takes, a file table too small) gets 503 and takes a bounded part
// of it, and the server goes on answering everyone else.
//
//   node web/test/serve.mjs
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, readdirSync, readFileSync, writeFileSync, symlinkSync, rmSync } from 'node:fs';
import { request } from 'node:http';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

const top = mkdtempSync(join(tmpdir(), 'serve-test-'));
const folder = join(top, 'web');
mkdirSync(join(folder, 'sub'), { recursive: true });
writeFileSync(join(folder, 'index.html'), 'the page');
writeFileSync(join(folder, 'sub', 'a.js'), 'a script');
const assetsSize = 512 * 1024;
writeFileSync(join(folder, 'assets.js'), 'x'.repeat(assetsSize));
writeFileSync(join(top, 'secret.txt'), 'outside the folder');
symlinkSync(join(top, 'secret.txt'), join(folder, 'link.txt'));

let failures = 0;
const fail = (what) => { console.log(`FAIL ${what}`); ++failures; };
const servers = [];

// The server on a free port under an open-file limit (ulimit -n).
async function start(fileLimit) {
  const server = spawn('bash', ['-c', `ulimit -n ${fileLimit} && exec "$0" "$@"`, process.execPath,
                                new URL('../serve.mjs', import.meta.url).pathname, folder, '--port', '0'],
                       { stdio: ['ignore', 'pipe', 'pipe'] });
  servers.push(server);
  server.stderr.on('data', () => {});  // accept failures are said there
  server.exited = new Promise((resolve) => server.on('exit', (code, signal) => resolve(signal || code)));
  return new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = /http:\/\/([\d.]+):(\d+)\//.exec(out);
      if (m) resolve({ process: server, host: m[1], port: +m[2] });
    });
    server.exited.then(() => reject(new Error('the server stopped: ' + out)));
  });
}
const running = (server) => server.process.exitCode === null && server.process.signalCode === null;
// The most memory the server has held (Linux's peak resident set), in MiB.
const peakMiB = (server) => +/VmHWM:\s+(\d+)/.exec(readFileSync(`/proc/${server.process.pid}/status`, 'utf8'))[1] / 1024;
// The files and connections the server has open.
const openFiles = (server) => readdirSync(`/proc/${server.process.pid}/fd`).length;

const get = (server, path, method = 'GET') => new Promise((resolve) => {
  const r = request({ host: '127.0.0.1', port: server.port, path, method, agent: false }, (res) => {
    let size = 0, body = '';
    res.on('data', (d) => { size += d.length; if (body.length < 100) body += d; });
    res.on('end', () => resolve({ status: res.statusCode, body, size, type: res.headers['content-type'] }));
  });
  r.on('error', (e) => resolve({ status: e.code, body: '', size: 0 }));
  r.end();
});

// One connection sending `count` requests for /assets.js at once; with
// `read` it reads every answer, without it none. Resolves when the server
// closes the connection (or after `seconds`, or at `stop()`), with the
// statuses of the answers read and whether the server closed it.
function flood(server, count, read, seconds) {
  let stop;
  const ended = new Promise((resolve) => {
    const statuses = {};
    let tail = '', closed = false;
    const socket = connect(server.port, '127.0.0.1');
    const done = () => { clearTimeout(timer); socket.destroy(); resolve({ statuses, closed }); };
    const timer = setTimeout(done, seconds * 1000);
    stop = done;
    socket.on('connect', () => {
      if (!read) socket.pause();
      socket.write('GET /assets.js HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n'.repeat(count));
    });
    socket.on('data', (d) => {
      const text = tail + d.toString('latin1');
      for (const m of text.matchAll(/HTTP\/1\.1 (\d{3}) /g)) statuses[m[1]] = (statuses[m[1]] || 0) + 1;
      tail = text.slice(-16);
    });
    socket.on('error', () => {});
    socket.on('close', () => { closed = true; done(); });
  });
  return Object.assign(ended, { stop });
}

try {
  const server = await start(256);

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
  if (server.host !== '127.0.0.1') fail(`the server listens on ${server.host}, not 127.0.0.1`);
  for (const [path, status, body, why] of cases) {
    const r = await get(server, path);
    if (r.status !== status || (body && r.body !== body)) fail(`${path} (${why}): ${r.status} ${JSON.stringify(r.body)}`);
  }
  const post = await get(server, '/index.html', 'POST');
  if (post.status !== 405) fail(`POST answered ${post.status}`);
  const head = await get(server, '/assets.js', 'HEAD');
  if (head.status !== 200 || head.size !== 0) fail(`HEAD answered ${head.status} with ${head.size} bytes`);
  if ((await get(server, '/sub/a.js')).type !== 'text/javascript; charset=utf-8') fail('the script type');

  // The whole answer again, once a flood is over (or while one is held).
  const stillAnswers = async (after) => {
    const r = await get(server, '/assets.js');
    if (!running(server) || r.status !== 200 || r.size !== assetsSize)
      fail(`${after}, /assets.js answered ${r.status} with ${r.size} bytes${running(server) ? '' : ', the server stopped'}`);
  };

  // 2,000 pipelined requests on one connection, every answer read: some
  // files, then 503 and the connection closed, well before 2,000 files.
  const piped = await flood(server, 2000, true, 60);
  const files = piped.statuses[200] || 0, refused = piped.statuses[503] || 0;
  if (!piped.closed || files < 1 || files > 100 || refused !== 1 || Object.keys(piped.statuses).length !== 2)
    fail(`2000 pipelined requests: answers ${JSON.stringify(piped.statuses)}, ${piped.closed ? '' : 'not '}closed`);
  await stillAnswers('after 2000 pipelined requests');

  // 3,000 requests on one connection, no answer read: the server holds a
  // few buffers for it (3,000 answers of 512 KiB are 1.5 GiB), answers
  // others meanwhile, and lets go of the connection and its file when it
  // makes no progress.
  await sleep(300);
  const idleFiles = openFiles(server);
  const unread = flood(server, 3000, false, 60);
  await sleep(2000);
  const heldFiles = openFiles(server);
  await stillAnswers('while 3000 answers are left unread');
  let waited = 0;
  for (; waited < 40 && openFiles(server) > idleFiles; ++waited) await sleep(1000);
  if (heldFiles < idleFiles + 2 || openFiles(server) > idleFiles)
    fail(`3000 unread answers: ${idleFiles} files open before, ${heldFiles} meanwhile, ${openFiles(server)} ${waited} s later`);
  unread.stop();
  await unread;
  await stillAnswers('after 3000 answers left unread');
  if (peakMiB(server) > 200) fail(`the server held ${peakMiB(server).toFixed(0)} MiB`);

  // More connections than the server takes: the one past the limit is
  // answered 503, and once they close everyone is answered again.
  const held = [];
  for (let i = 0; i < 64; ++i) {
    const s = connect(server.port, '127.0.0.1');
    s.on('error', () => {});
    held.push(s);
    await new Promise((resolve) => s.once('connect', resolve));
  }
  const past = await get(server, '/index.html');
  if (past.status !== 503) fail(`the 65th connection was answered ${past.status}`);
  for (const s of held) s.destroy();
  await sleep(200);
  await stillAnswers('after 64 connections closed');

  // A file table too small for the clients: accepting fails (EMFILE), files
  // cannot be opened; the clients get 503 or nothing, the server goes on.
  const small = await start(40);
  const crowd = [];
  for (let i = 0; i < 60; ++i) crowd.push(flood(small, 4, true, 3));
  const crowdStatuses = {};
  for (const c of await Promise.all(crowd))
    for (const [status, n] of Object.entries(c.statuses)) crowdStatuses[status] = (crowdStatuses[status] || 0) + n;
  if (Object.keys(crowdStatuses).some((s) => s !== '200' && s !== '503')) fail(`under ulimit -n 40: answers ${JSON.stringify(crowdStatuses)}`);
  await sleep(200);
  const after = await get(small, '/assets.js');
  if (!running(small) || after.status !== 200 || after.size !== assetsSize)
    fail(`under ulimit -n 40, after 60 connections, /assets.js answered ${after.status}${running(small) ? '' : ', the server stopped'}`);
  if (!running(server)) fail('the server stopped');
} catch (e) {
  fail(e.stack || e);
} finally {
  for (const s of servers) s.kill();
  rmSync(top, { recursive: true, force: true });
}
if (failures) process.exit(1);
console.log('serve: every request answered as it should, floods included');
