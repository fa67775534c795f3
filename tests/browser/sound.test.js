// The game's sound in the browser (headless Chromium on a phone's viewport):
// no audio context before the first tap, as browsers require; the title's
// music, asked for at once, starts at that tap; the home screen's music
// follows; the configuration screen's music slider and mute switch reach the
// Web Audio graph (its bus gains and the level measured after the music bus).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { withPhone } = require('./browser');
const { useServer } = require('./server');
const { Game, sleep } = require('./game');

const server = useServer();

const stats = (page) => page.evaluate(() => Object.assign({}, window.tovrinAudioStats));

async function until(page, check, what, timeout = 8000) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    last = await page.evaluate(() => Object.assign({ level: window.tovrinAudio ? window.tovrinAudio.musicLevel() : -1 },
      window.tovrinAudioStats));
    if (check(last)) return last;
    await sleep(50);
  }
  throw new Error('expected ' + what + ', found ' + JSON.stringify(last));
}

test('the Web Audio graph starts on the first tap and follows the volume settings', async () => {
  await withPhone(async ({ page }) => {
    const game = new Game(page);
    await game.open(server.url);
    await game.active('/Canvas/StartTitle');

    // Before any tap: the title's music is asked for, nothing is made yet.
    const before = await stats(page);
    assert.strictEqual(before.state, 'waiting');
    assert.strictEqual(before.music, 'title.ogg');
    assert.strictEqual(await page.evaluate(() => window.tovrinAudio.ctx), null);

    await game.tap('StartTitle/StartButton');
    const started = await until(page, (s) => s.state === 'running' && s.voices === 1 && s.level > 0.01,
      'the title music running after the first tap');
    assert.strictEqual(started.musicGain, 0.7); // the default settings: music 70 %, all 100 %
    assert.strictEqual(started.soundGain, 0.8);

    // A new game's name and the tutorial, to the home screen and its music.
    await game.active('/Canvas/CreateAccount');
    await game.enterName((cdp) => cdp.send('Input.insertText', { text: 'さくら' }));
    await game.tap('CheckDialogBox/KetteiButton');
    await game.finishTutorial();
    await game.active('/Canvas/TitleView');
    await until(page, (s) => s.music === 'home.ogg' && s.voices === 1, 'the home music');

    // The configuration screen: one step down on the music, then the mute switch.
    await game.tap('TitleView/ConfigButton');
    await game.active('/Canvas/Config');
    const loud = await until(page, (s) => s.level > 0.01, 'the home music playing');
    await game.tap('Config/Panel/MusicVolume/Minus');
    await until(page, (s) => Math.abs(s.musicGain - 0.65) < 1e-9, 'music at 65 %');
    await game.tap('Config/Panel/Mute/Toggle');
    const muted = await until(page, (s) => s.musicGain === 0 && s.soundGain === 0 && s.level < 1e-4,
      'silence with the mute switch on');
    assert.ok(loud.level > 0.01 && muted.level < 1e-4, JSON.stringify({ loud, muted }));
    await game.tap('Config/Panel/Mute/Toggle');
    await until(page, (s) => Math.abs(s.musicGain - 0.65) < 1e-9 && s.level > 0.005, 'the music back at 65 %');
    assert.deepStrictEqual(page.errors, []);
  });
});
