// Every play script under tests/play/ in the browser: each runs in a page of
// one headless Chromium through the page's own runner (`?script`), its taps
// dispatched as pointer events at the canvas, so they take the page's input
// path (WebInput, PointerGesture) as a finger's do, and every frame is drawn
// on the canvas. A few pages play at once. A script that fails gives the
// verdict the headless runner gives.
//
// The pages have the phone's viewport and touch at a device pixel ratio of 1:
// the verdicts do not depend on it, and drawing nine times the pixels on
// every frame takes about four times as long (the phone test plays at 3).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { launch, phonePage, PHONE } = require('./browser');
const { useServer, root } = require('./server');

const server = useServer();
const playDir = path.join(root, 'tests', 'play');
const scripts = fs.readdirSync(playDir).filter((f) => f.endsWith('.play')).sort();
const pages = +process.env.TOVRIN_BROWSER_PAGES || Math.max(2, Math.min(4, os.cpus().length));

// Scripts that do not pass in the browser yet, and the failure they give.
const knownFailures = {};

// Plays one script in a page of its own; its verdict as runScript gives it.
async function play(browser, name, text) {
  const opened = Date.now();
  const page = await phonePage(browser);
  try {
    await page.setViewport(Object.assign({}, PHONE, { deviceScaleFactor: 1 }));
    await page.goto(server.url + '?script', { waitUntil: 'load' });
    // Polled by time: a page behind another gets no animation frames.
    await page.waitForFunction(() => window.tovrinStats && window.tovrinStats.ready, { timeout: 30000, polling: 50 });
    const loaded = Date.now() - opened;
    const verdict = await page.evaluate((t, n) => window.tovrin.runScript(t, n), text, name);
    verdict.errors = page.errors;
    verdict.loadMs = loaded;
    return verdict;
  } finally {
    await page.close();
  }
}

test('every play script passes in the browser, its taps pointer events on the canvas', async () => {
  const chromium = await launch({ args: ['--disable-renderer-backgrounding', '--disable-background-timer-throttling',
    '--disable-backgrounding-occluded-windows'] });
  const began = Date.now();
  const verdicts = {};
  try {
    const queue = scripts.slice();
    await Promise.all(Array.from({ length: pages }, async () => {
      for (let name; (name = queue.shift());) {
        const text = fs.readFileSync(path.join(playDir, name), 'utf8');
        verdicts[name] = await play(chromium.browser, 'tests/play/' + name, text);
      }
    }));
  } finally {
    await chromium.close();
  }
  const problems = [];
  for (const name of scripts) {
    const v = verdicts[name];
    console.log((v.status === 0 ? 'PASS ' : 'FAIL ') + name + ' (' + v.frames + ' frames in ' + v.ms + ' ms, page ready in ' + v.loadMs + ' ms)');
    if (v.errors.length) problems.push(name + ': errors in the page: ' + v.errors.join('; '));
    const known = knownFailures[name];
    if (known && v.status === 0) problems.push(name + ': passes in the browser now; take it off the known failures');
    else if (known && !known.test(v.output)) problems.push(name + ': ' + v.output);
    else if (!known && v.status !== 0) problems.push(v.output);
  }
  console.log(scripts.length + ' scripts in ' + pages + ' pages: ' + ((Date.now() - began) / 1000).toFixed(1) + ' s');
  assert.deepStrictEqual(problems, []);
});

test('a failing script gives the headless runner\'s verdict', async (t) => {
  const bin = process.env.TOVRIN_BIN || path.join(root, 'build', 'tovrin');
  if (!fs.existsSync(bin)) return t.skip('no ' + bin);
  const script = path.join(root, 'tests', 'fixtures', 'frontend', 'verdict.play');
  let headless = '';
  try {
    execFileSync(bin, ['play', '--script', script, '--data', process.env.TOVRIN_DATA_DIR || path.join(root, 'data')],
      { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  } catch (e) {
    headless = e.stdout; // it fails, as it should
  }
  const firstLine = (text) => text.split('\n')[0];
  assert.match(headless, /verdict\.play:7: expected text/);
  const chromium = await launch();
  try {
    const v = await play(chromium.browser, script, fs.readFileSync(script, 'utf8'));
    assert.strictEqual(v.status, 1);
    assert.strictEqual(firstLine(v.output), firstLine(headless));
  } finally {
    await chromium.close();
  }
});
