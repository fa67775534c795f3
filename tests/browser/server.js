// A tovrin-server for one browser test run: the web build and the data set on
// a free loopback port, its logs in a temporary folder.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const root = path.resolve(__dirname, '..', '..');

async function startServer() {
  const serverBin = process.env.TOVRIN_SERVER_BIN || path.join(root, 'build', 'tovrin-server');
  const site = process.env.TOVRIN_WEB_SITE || path.join(root, 'build-web', 'site');
  const data = process.env.TOVRIN_DATA_DIR || path.join(root, 'data');
  if (!fs.existsSync(path.join(site, 'index.html'))) throw new Error('no web build in ' + site + ' (make web)');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tovrin-web-server-'));
  const config = path.join(dir, 'server.toml');
  fs.writeFileSync(config, [
    '[server]', 'listen_address = "127.0.0.1"', 'port = 0',
    '[data]', 'folder = "' + data + '"',
    '[web]', 'folder = "' + site + '"',
    '[limits]', 'rate_limit_per_second = 0',
    '[storage]', 'sqlite_path = "' + path.join(dir, 'logs.sqlite') + '"', '',
  ].join('\n'));
  const child = spawn(serverBin, ['serve', '--config', config], { stdio: ['ignore', 'ignore', 'pipe'] });
  const port = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('the server did not start: ' + text)), 10000);
    child.stderr.on('data', (chunk) => {
      text += chunk;
      const m = /listening on [^:]+:(\d+)/.exec(text);
      if (m) { clearTimeout(timer); resolve(+m[1]); }
    });
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error('the server exited (' + code + '): ' + text)); });
  });
  return {
    url: 'http://127.0.0.1:' + port + '/',
    stop() {
      child.kill('SIGTERM');
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

// A server for the tests of one file (node:test): started before the first,
// stopped after the last; its `url` is there once the tests run.
function useServer() {
  const test = require('node:test');
  const server = { url: null, stop() {} };
  test.before(async () => Object.assign(server, await startServer()));
  test.after(() => server.stop());
  return server;
}

module.exports = { startServer, useServer, root };
