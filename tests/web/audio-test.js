// The browser's sound in headless Chromium: TovrinAudio makes no audio context
// before the first tap, starts the music asked for before it at that tap, and
// its music follows the volume settings (measured on the music bus's output),
// and its Ogg Opus music decodes to its length and loops without a step.
// Run by CTest: node tests/web/audio-test.js; served from a loopback port.
'use strict';

const http = require('http');
const fs = require('fs');
const path = require('path');

const root = path.resolve(__dirname, '..', '..');
const files = {
  '/': path.join(__dirname, 'audio-page.html'),
  '/tovrin-audio.js': path.join(root, 'src/frontend/web/tovrin-audio.js'),
  '/audio/low.ogg': path.join(root, 'tests/fixtures/audio/low.ogg'),
  '/audio/effect.ogg': path.join(root, 'tests/fixtures/audio/effect.ogg'),
};
const types = { '.html': 'text/html', '.js': 'text/javascript', '.ogg': 'audio/ogg' };

function fail(message) {
  console.error('audio-test: ' + message);
  process.exitCode = 1;
}

async function waitFor(page, expression, what, ms = 5000) {
  try {
    await page.waitForFunction(expression, { timeout: ms, polling: 50 });
    return true;
  } catch (e) {
    fail('timed out waiting for ' + what + ' (' + expression + ')');
    return false;
  }
}

async function main() {
  let launch;
  try {
    ({ launch } = require(path.join(root, 'tests', 'browser', 'browser.js')));
  } catch (e) {
    fail('puppeteer-core is missing: run make deps');
    return;
  }
  const server = http.createServer((req, res) => {
    const file = files[req.url.split('?')[0]];
    if (!file) { res.writeHead(req.url === '/favicon.ico' ? 204 : 404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'text/html' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const url = 'http://127.0.0.1:' + server.address().port + '/';
  const chromium = await launch({ args: ['--autoplay-policy=user-gesture-required'],
    viewport: { width: 400, height: 400 } });
  const browser = chromium.browser;
  try {
    const page = await browser.newPage();
    page.on('console', (m) => { if (m.type() === 'warn' || m.type() === 'error') console.log('page: ' + m.text()); });
    await page.goto(url);
    await page.evaluate(() => { audio.setVolumes(0.5, 0.8); audio.playMusic('low.ogg', 0); });
    // Before any gesture: no context at all, the music waits.
    const before = await page.evaluate(() => ({ state: tovrinAudioStats.state, ctx: !!audio.ctx }));
    if (before.state !== 'waiting' || before.ctx) fail('an audio context before the first tap: ' + JSON.stringify(before));

    await page.mouse.click(200, 200);
    if (!(await waitFor(page, 'tovrinAudioStats.state === "running"', 'the context to run after the tap'))) return;
    if (!(await waitFor(page, 'tovrinAudioStats.voices === 1', 'the waiting music to start'))) return;
    // 0.5 × the sine's RMS of 0.21: about 0.11.
    if (!(await waitFor(page, 'musicLevel() > 0.07', 'music at volume 0.5'))) return;
    const gains = await page.evaluate(() => [audio.musicBus.gain.value, audio.soundBus.gain.value]);
    if (Math.abs(gains[0] - 0.5) > 1e-6 || Math.abs(gains[1] - 0.8) > 1e-6) fail('bus gains ' + gains + ', expected 0.5, 0.8');

    await page.evaluate(() => audio.setVolumes(0, 0.8));
    await waitFor(page, 'musicLevel() < 0.001', 'silence at music volume 0');
    await page.evaluate(() => audio.setVolumes(1, 0.8));
    await waitFor(page, 'musicLevel() > 0.15', 'music at volume 1');

    // The game's pause (its advert) suspends the context; the end of it resumes.
    await page.evaluate(() => audio.setPaused(true));
    await waitFor(page, 'tovrinAudioStats.state === "suspended"', 'the context suspended while paused');
    await page.evaluate(() => audio.setPaused(false));
    await waitFor(page, 'tovrinAudioStats.state === "running"', 'the context running again');

    // The music files are Ogg Opus: the browser decodes the fixture to its
    // exact length (the encoder's padding trimmed), and the loop's join, bent
    // by smoothLoop, steps no more than the sine does.
    const loop = await page.evaluate(async () => {
      const buffer = TovrinAudio.smoothLoop(await audio.decode('low.ogg'));
      const data = buffer.getChannelData(0);
      let inside = 0;
      for (let i = 1; i < data.length; i++) inside = Math.max(inside, Math.abs(data[i] - data[i - 1]));
      return { seconds: buffer.duration, join: Math.abs(data[0] - data[data.length - 1]), inside };
    });
    if (Math.abs(loop.seconds - 0.5) > 0.001) fail('low.ogg decoded to ' + loop.seconds + ' s, expected 0.5 s');
    if (loop.join > loop.inside * 1.05) fail('the loop point steps ' + loop.join + ', the sine at most ' + loop.inside);

    await page.evaluate(() => audio.playSound('effect.ogg', 0.4));
    await waitFor(page, 'tovrinAudioStats.sounds === 1', 'the sound to play');
    await page.evaluate(() => audio.stopMusic(0.1));
    await waitFor(page, 'musicLevel() < 0.001', 'silence after the music stopped');
  } finally {
    await chromium.close();
    server.close();
  }
  if (!process.exitCode) console.log('audio-test: ok');
}

main().catch((e) => { fail(e.stack || String(e)); });
