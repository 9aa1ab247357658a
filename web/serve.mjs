// Serves the page's folder on this machine alone (127.0.0.1), for a browser
// that refuses WebAssembly in a page opened from a file. Only files inside
// the folder are served, and only for GET and HEAD.
//
//   node serve.mjs [folder] [--port N]     (folder: the one this file is in)
import { createServer } from 'node:http';
import { readFile, realpath, stat } from 'node:fs/promises';
import { dirname, extname, join, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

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

// The file a request path names, or null when it lies outside the folder
// (after decoding and following links) or is no file.
async function fileFor(rootFolder, urlPath) {
  let path;
  try {
    path = decodeURIComponent(urlPath.split('?')[0].split('#')[0]);
  } catch {
    return null;
  }
  if (path.includes('\0')) return null;
  if (path.endsWith('/')) path += 'index.html';
  let real;
  try {
    real = await realpath(join(rootFolder, path));
  } catch {
    return null;
  }
  if (real !== rootFolder && !real.startsWith(rootFolder + sep)) return null;
  const s = await stat(real);
  return s.isFile() ? real : null;
}

const server = createServer(async (request, response) => {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, { Allow: 'GET, HEAD' }).end();
    return;
  }
  const file = await fileFor(root, request.url || '/');
  if (!file) {
    response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    return;
  }
  const body = await readFile(file);
  response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream',
                            'Content-Length': body.length, 'X-Content-Type-Options': 'nosniff' });
  response.end(request.method === 'HEAD' ? undefined : body);
});
server.listen(port, '127.0.0.1', () => {
  const { address, port: listening } = server.address();
  console.log(`serving ${root} at http://${address}:${listening}/ (Ctrl-C stops)`);
});
