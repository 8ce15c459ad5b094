// Serves one directory on 127.0.0.1 at a port the system picks, as any
// static web host would: the page cannot load its .wasm and .data from a
// file:// address.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

// The .wasm needs its own type: browsers compile it while it streams only then.
const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};

// The file a request names inside root, or null for anything outside it.
function FileFor(root, url) {
  let name = decodeURIComponent(new URL(url, 'http://host').pathname);
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(root, path.normalize(name));
  return file.startsWith(root + path.sep) ? file : null;
}

function Respond(root, request, response) {
  const file = FileFor(root, request.url);
  fs.readFile(file || '', (error, bytes) => {
    if (error) {
      response.writeHead(404, {'Content-Type': 'text/plain'});
      response.end('not found');
      return;
    }
    const type = CONTENT_TYPES[path.extname(file)] || 'application/octet-stream';
    response.writeHead(200, {'Content-Type': type, 'Cache-Control': 'no-store'});
    response.end(bytes);
  });
}

// Resolves to {url, close()} once the server listens.
function ServeDirectory(root) {
  const absolute = path.resolve(root);
  const server = http.createServer((request, response) => Respond(absolute, request, response));
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        // The browser keeps its connections open; they must not hold the server.
        close: () =>
          new Promise((done) => {
            server.close(done);
            server.closeAllConnections();
          }),
      });
    });
  });
}

module.exports = {ServeDirectory};
