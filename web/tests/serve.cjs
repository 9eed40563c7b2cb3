// The built page over HTTP on 127.0.0.1 and a port of the system's choosing; `server.routes`
// answers chosen paths instead ({status, body}), as a test's other servers would.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png' };

function serve(dir) {
  const root = path.resolve(dir);
  const routes = {};
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (routes[name]) {
      response.writeHead(routes[name].status, { 'Cache-Control': 'no-store' });
      response.end(routes[name].body);
      return;
    }
    const file = path.resolve(root, '.' + name);
    // Nothing outside the build folder.
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                              'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(response);
  });
  server.routes = routes;
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

module.exports = { serve };
