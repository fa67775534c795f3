// Benchmarks of the web build in headless Chromium on loopback, at a phone's
// viewport: bytes transferred for a cold first start (everything the start
// screen needs, compressed, as counted by the browser), navigation to the
// first drawn frame cold and warm (the service worker answering), the time of
// a frame (game logic and drawing) while the start screen animates, and an
// idle screen's animation frames and CPU over a minute (TOVRIN_IDLE_SECONDS).
// Prints its figures; fails when it cannot measure. Needs `make build web`.
// Usage: node bench/web-start.js
'use strict';
const path = require('path');
const { launch, phonePage } = require('../tests/browser/browser');
const { startServer } = require('../tests/browser/server');
const { Game, sleep } = require('../tests/browser/game');

const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const p95 = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length * 0.95)]; };

async function firstFrame(page) {
  await page.waitForFunction(() => window.tovrinStats && window.tovrinStats.firstFrameAt > 0, { timeout: 30000 });
  return page.evaluate(() => window.tovrinStats.firstFrameAt);
}

// Where the time to the first frame went: the page's marks of its start steps
// and the fetches of the build's files (start and end, from the navigation's start).
async function steps(page) {
  return page.evaluate(() => ({
    marks: performance.getEntriesByType('mark').filter((m) => m.name.startsWith('tovrin:'))
      .map((m) => [m.name.slice(7), m.startTime]),
    fetches: performance.getEntriesByType('resource').concat(performance.getEntriesByType('navigation'))
      .filter((r) => /(\/|\.html|\.js|\.wasm|\.data|\.woff2|\.css)$/.test(r.name))
      .map((r) => [r.name.replace(/^.*\//, '') || 'index.html', r.startTime, r.responseEnd]),
  }));
}
function printSteps(title, runs) {
  console.log(title + ' (ms from the navigation\'s start, median of ' + runs.length + '):');
  const names = [...new Set(runs.flatMap((r) => r.fetches.map((f) => f[0])))];
  for (const name of names) {
    const got = runs.map((r) => r.fetches.find((f) => f[0] === name)).filter(Boolean);
    console.log('  fetch ' + name + ': ' + median(got.map((f) => f[1])).toFixed(0) + ' - ' +
      median(got.map((f) => f[2])).toFixed(0));
  }
  const marks = [...new Set(runs.flatMap((r) => r.marks.map((m) => m[0])))];
  for (const name of marks) {
    const got = runs.map((r) => r.marks.find((m) => m[0] === name)).filter(Boolean);
    console.log('  ' + name + ': ' + median(got.map((m) => m[1])).toFixed(0));
  }
}

(async () => {
  const server = await startServer();
  const { browser } = await launch();
  try {
    const page = await phonePage(browser);
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    let bytes = 0;
    const byType = {};
    const types = new Map();
    cdp.on('Network.responseReceived', (e) => types.set(e.requestId, e.response.url.replace(/^.*\//, '').replace(/\?.*/, '')));
    cdp.on('Network.loadingFinished', (e) => {
      bytes += e.encodedDataLength;
      const name = types.get(e.requestId) || '?';
      const kind = /\.png$/.test(name) ? 'pictures' : /\.ogg$/.test(name) ? 'sound' : name;
      byType[kind] = (byType[kind] || 0) + e.encodedDataLength;
    });
    await page.goto(server.url, { waitUntil: 'load' });
    const cold = await firstFrame(page);
    await page.waitForFunction(() => window.tovrinStats.ready);
    const coldSteps = await steps(page);
    await sleep(2000); // the start screen's pictures
    const coldBytes = bytes;
    console.log('cold start: ' + (coldBytes / 1e6).toFixed(2) + ' MB transferred (goal <= 3 MB)');
    for (const [k, v] of Object.entries(byType).sort((a, b) => b[1] - a[1]))
      console.log('  ' + k + ': ' + (v / 1e3).toFixed(0) + ' kB');
    console.log('navigation to first frame, cold: ' + cold.toFixed(0) + ' ms (goal <= 1000 ms)');
    printSteps('cold start', [coldSteps]);

    // Warm: the service worker installed and controlling the page.
    await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller !== null
      || (navigator.serviceWorker.ready.then(() => true), false), { timeout: 15000 }).catch(() => {});
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 15000 });
    const warms = [], warmSteps = [];
    for (let i = 0; i < 5; i++) {
      await page.reload({ waitUntil: 'load' });
      warms.push(await firstFrame(page));
      await page.waitForFunction(() => window.tovrinStats.ready);
      warmSteps.push(await steps(page));
    }
    console.log('navigation to first frame, warm (service worker): median ' + median(warms).toFixed(0) +
      ' ms of ' + warms.length + ' (goal <= 300 ms)');
    printSteps('warm start', warmSteps);

    // A frame of logic and drawing while the start screen animates.
    await page.waitForFunction(() => window.tovrinStats.ready);
    await page.evaluate(() => { window.tovrinStats.tickTimes = []; });
    await sleep(3000);
    const ticks = await page.evaluate(() => window.tovrinStats.tickTimes);
    if (ticks.length < 20) throw new Error('too few frames to measure: ' + ticks.length);
    console.log('frame (logic + drawing), start screen: median ' + median(ticks).toFixed(2) + ' ms, p95 ' +
      p95(ticks).toFixed(2) + ' ms over ' + ticks.length + ' frames (goal <= 4 ms)');

    // An idle screen: the name entry with nothing typed.
    const game = new Game(page);
    await game.tap('StartTitle/StartButton');
    await game.active('/Canvas/CreateAccount');
    await sleep(1500);
    const seconds = +(process.env.TOVRIN_IDLE_SECONDS || 60);
    const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    await cdp.send('Performance.enable');
    const before = await metric();
    const framesBefore = await page.evaluate(() => window.tovrinStats.animationFrames);
    const drawsBefore = await page.evaluate(() => window.tovrinStats.draws);
    await sleep(seconds * 1000);
    const after = await metric();
    const frames = (await page.evaluate(() => window.tovrinStats.animationFrames)) - framesBefore;
    const draws = (await page.evaluate(() => window.tovrinStats.draws)) - drawsBefore;
    console.log('idle ' + seconds + ' s on the name entry: ' + frames + ' animation frames, ' + draws + ' draws, ' +
      'CPU (task duration) ' + ((after.TaskDuration - before.TaskDuration) * 1000).toFixed(0) + ' ms, script ' +
      ((after.ScriptDuration - before.ScriptDuration) * 1000).toFixed(0) + ' ms');
  } finally {
    await browser.close();
    server.stop();
  }
})().catch((e) => { console.error('web-start: cannot measure: ' + (e.message || e)); process.exit(1); });
