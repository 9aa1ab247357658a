// Serves the page's folder on this machine alone (127.0.0.1), for a browser
// that refuses WebAssembly in a page opened from a file. Only files inside
// the folder are served, and only for GET and HEAD.
//
//   node serve.mjs [folder] [--port N]     (folder: the one this file is in)
//
// What one client can take is bounded (limits below): a connection's
// requests are answered one after the other, each file streamed as the
// client reads it, so a connection holds at most one open file and a few
// buffers however many requests it sends unread; past `pipelined` waiting
// requests, or past `connections` open connections, the answer is 503 and
// the connection is closed after it. A client's doing, a full file table
// (EMFILE) included, is answered with an error status, never ends the server.
import { createServer } from 'node:http';
import { open, realpath } from 'node:fs/promises';
import { pipeline } from 'node:stream/promises';
import { dirname, extname, join, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const limits = {
  connections: 64,      // open connections; the next one's requests are answered 503
  pipelined:   16,      // requests of one connection waiting for their answer
  idle:        10_000,  // ms a connection may make no progress (an unread answer included)
  headers:     10_000,  // ms to send a request's headers
  request:     30_000,  // ms to send a whole request
  chunk:       65_536,  // bytes of a file read at a time
};

const args = process.argv.slice(2);
const portAt = args.indexOf('--port');
const port = portAt >= 0 ? Number(args.splice(portAt, 2)[1]) : 8765;
if (!Number.isInteger(port) || port < 0 || port > 65535) {
  console.error('serve: --port takes a number from 0 to 65535');
  process.exit(2);
}
const root = await realpath(args[0] || dirname(fileURLToPath(import.meta.url)));
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
                '.css': 'text/css; charset=utf-8', '.png': 'image/png', '.wasm': 'application/wasm' };

// Errors that say the machine is short of something for now, not that the
// file is not there.
const busyCodes = new Set(['EMFILE', 'ENFILE', 'ENOMEM', 'EAGAIN']);
const missingCodes = new Set(['ENOENT', 'ENOTDIR', 'ELOOP', 'ENAMETOOLONG', 'EACCES', 'EPERM', 'EISDIR', 'EINVAL']);

class Answer extends Error {
  constructor(status, text) { super(text); this.status = status; }
}
const notFound = () => new Answer(404, 'not found\n');
const fromFileError = (e) => busyCodes.has(e.code) ? new Answer(503, 'busy, try again\n')
                           : missingCodes.has(e.code) ? notFound() : new Answer(500, 'cannot read the file\n');

// The file a request path names, open, with its size; an Answer is thrown
// when the path lies outside the folder (after decoding and following links)
// or names no file.
async function openFor(rootFolder, urlPath) {
  let path;
  try {
    path = decodeURIComponent(urlPath.split('?')[0].split('#')[0]);
  } catch {
    throw notFound();
  }
  if (path.includes('\0')) throw notFound();
  if (path.endsWith('/')) path += 'index.html';
  let real, handle;
  try {
    real = await realpath(join(rootFolder, path));
    if (real !== rootFolder && !real.startsWith(rootFolder + sep)) throw notFound();
    handle = await open(real, 'r');
    const s = await handle.stat();
    if (!s.isFile()) throw notFound();
    return { handle, size: s.size, type: types[extname(real)] || 'application/octet-stream' };
  } catch (e) {
    await handle?.close().catch(() => {});
    throw e instanceof Answer ? e : fromFileError(e);
  }
}

function answerWith(response, status, text, headers = {}) {
  if (response.headersSent || response.destroyed) {
    response.destroy();
    return;
  }
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': Buffer.byteLength(text),
                               'X-Content-Type-Options': 'nosniff', ...headers });
  response.end(text);
}

const refuse = (response) => answerWith(response, 503, 'busy, try again\n', { 'Connection': 'close', 'Retry-After': '1' });

// A request's answer, once the answers before it on its connection are sent.
async function answer(request, response) {
  if (response.destroyed || request.socket?.destroyed) return;
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    answerWith(response, 405, '', { Allow: 'GET, HEAD' });
    return;
  }
  let file;
  try {
    file = await openFor(root, request.url || '/');
  } catch (e) {
    answerWith(response, e.status || 500, e.message);
    return;
  }
  try {
    response.writeHead(200, { 'Content-Type': file.type, 'Content-Length': file.size, 'X-Content-Type-Options': 'nosniff' });
    if (request.method === 'HEAD') response.end();
    else await pipeline(file.handle.createReadStream({ highWaterMark: limits.chunk, autoClose: false }), response);
  } catch {
    response.destroy();
  } finally {
    await file.handle.close().catch(() => {});
  }
}

// Per connection: how many of its requests wait, the answer last begun, and
// whether it is being closed for having asked too much.
const connections = new WeakMap();
let openConnections = 0;

const server = createServer({ headersTimeout: limits.headers, requestTimeout: limits.request, connectionsCheckingInterval: 1000 });
server.timeout = limits.idle;
server.on('connection', (socket) => {
  ++openConnections;
  connections.set(socket, { waiting: 0, last: Promise.resolve(), refused: openConnections > limits.connections });
  socket.once('close', () => { --openConnections; });
});
server.on('request', (request, response) => {
  const c = connections.get(request.socket);
  if (!c || c.refused || c.waiting >= limits.pipelined) {
    if (c) c.refused = true;
    refuse(response);
    return;
  }
  ++c.waiting;
  c.last = c.last.then(() => answer(request, response))
                 .catch(() => response.destroy())
                 .finally(() => { --c.waiting; });
});
// Past the start, an error of the listening socket is a connection that could
// not be accepted (EMFILE among them): the server says so, at most once a
// second, and goes on.
let listening = false, lastSaid = 0;
server.on('error', (error) => {
  if (!listening) {
    console.error(`serve: cannot listen on 127.0.0.1:${port}: ${error.code || error.message}`);
    process.exit(1);
  }
  if (Date.now() - lastSaid >= 1000) {
    lastSaid = Date.now();
    console.error(`serve: a connection was not accepted: ${error.code || error.message}`);
  }
});
server.listen(port, '127.0.0.1', () => {
  listening = true;
  const { address, port: at } = server.address();
  console.log(`serving ${root} at http://${address}:${at}/ (Ctrl-C stops)`);
});
