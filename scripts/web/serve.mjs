// A small static server for the browser build: serves one folder on 127.0.0.1 (port 0 picks a
// free one), prints the page's address on its first line, and answers only GET and HEAD for
// files inside that folder. Compresses with gzip when the browser asks for it, as a real host
// would, so what the page downloads is what a player's phone downloads. With --proxy it hands
// /profile/... on to the profile server (kolbaro-server on loopback), so that the page reaches it
// on its own origin, cookies and all, as behind a site's reverse proxy.
//   node scripts/web/serve.mjs DIR [PORT] [--extra DIR2] [--proxy http://127.0.0.1:N/]
//   (DIR2: more files at /extra/)
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const args = process.argv.slice(2);
const root = path.resolve(args[0] || 'build-web/site');
const port = Number(args[1] && !args[1].startsWith('--') ? args[1] : 0);
const extraAt = args.indexOf('--extra');
const extra = extraAt >= 0 ? path.resolve(args[extraAt + 1]) : null;
const proxyAt = args.indexOf('--proxy');
const upstream = proxyAt >= 0 ? new URL(args[proxyAt + 1]) : null;
if (upstream && !['127.0.0.1', 'localhost', '[::1]'].includes(upstream.hostname)) {
  console.error('serve: the profile server must be on this machine (127.0.0.1)');
  process.exit(2);
}

// /profile/REST -> the upstream's REST, method, headers and body as they came.
function proxy(request, response, rest) {
  const target = new URL(rest, upstream);
  const headers = {...request.headers, host: target.host};
  const onward = http.request(target, {method: request.method, headers}, (answer) => {
    response.writeHead(answer.statusCode, answer.headers);
    answer.pipe(response);
  });
  onward.on('error', () => {
    if (!response.headersSent) response.writeHead(502, {'Content-Type': 'text/plain'});
    response.end('the profile server does not answer\n');
  });
  request.pipe(onward);
}
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.json': 'application/json', '.jsonl': 'application/x-ndjson', '.ico': 'image/x-icon',
};
const compressible = new Set(['.html', '.js', '.mjs', '.css', '.wasm', '.data', '.json', '.jsonl']);

function fileFor(urlPath) {
  let base = root, rest = urlPath;
  if (extra && urlPath.startsWith('/extra/')) base = extra, rest = urlPath.slice('/extra'.length);
  const file = path.resolve(base, '.' + decodeURIComponent(rest));
  if (file !== base && !file.startsWith(base + path.sep)) return null;
  return file;
}

const cache = new Map();  // file -> {mtime, gz}
function gzipped(file, stat) {
  const known = cache.get(file);
  if (known && known.mtime === stat.mtimeMs) return known.gz;
  const gz = zlib.gzipSync(fs.readFileSync(file), {level: 9});
  cache.set(file, {mtime: stat.mtimeMs, gz});
  return gz;
}

const server = http.createServer((request, response) => {
  if (upstream && request.url.startsWith('/profile/')) {
    proxy(request, response, request.url.slice('/profile/'.length));
    return;
  }
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, {Allow: 'GET, HEAD'}).end();
    return;
  }
  const url = new URL(request.url, 'http://127.0.0.1');
  let file = fileFor(url.pathname);
  try {
    if (file && fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
    const stat = file && fs.statSync(file);
    if (!stat || !stat.isFile()) throw new Error('not found');
    const ext = path.extname(file);
    const headers = {'Content-Type': types[ext] || 'application/octet-stream',
                     'Cache-Control': 'no-cache', 'X-Content-Type-Options': 'nosniff'};
    let body;
    if (compressible.has(ext) && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      body = gzipped(file, stat);
      headers['Content-Encoding'] = 'gzip';
    } else {
      body = fs.readFileSync(file);
    }
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
  } catch {
    response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
  }
});
server.listen(port, '127.0.0.1', () => {
  console.log(`http://127.0.0.1:${server.address().port}/`);
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => server.close(() => process.exit(0)));
