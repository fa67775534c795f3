// The web build on a phone (390 x 844 at a device pixel ratio of 3, touch) in
// headless Chromium: a new game from the start screen through the name (typed
// in Japanese through the input method), the tutorial, two chapters read by
// taps with a choice, to the story end screen; a reload keeps the save (the
// save's transfer to another machine is transfer.test.js).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { withPhone } = require('./browser');
const { useServer } = require('./server');
const { Game, sleep } = require('./game');

const server = useServer();

async function readChapter(game) {
  // Taps through the pages; a choice is answered with its first option.
  let choices = 0;
  for (let i = 0; i < 200; i++) {
    const end = await game.probe('/Canvas/StoryEnd');
    if (end.found && end.active) return choices;
    const choice = await game.probe('ScenarioView/Choices/Choice0');
    if (choice.found && choice.active && choice.client) {
      await game.page.touchscreen.tap(choice.client[0], choice.client[1]);
      choices++;
    } else {
      const area = await game.probe('ScenarioView/TapArea');
      if (area.found && area.active && area.client) await game.page.touchscreen.tap(area.client[0], area.client[1]);
    }
    await sleep(100);
  }
  throw new Error('the chapter did not end after 200 taps');
}

test('a new game on a phone, kept across a reload', async () => {
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'tovrin-downloads-'));
  try {
    await withPhone(async ({ page }) => {
      const game = new Game(page);
      await game.open(server.url);

      // Sharp at the device pixel ratio, portrait, letterboxed.
      const size = await page.evaluate(() => {
        const c = document.getElementById('game');
        const r = c.getBoundingClientRect();
        return { w: c.width, h: c.height, cssW: r.width, cssH: r.height, top: r.top };
      });
      assert.strictEqual(size.w, Math.round(size.cssW * 3));
      assert.ok(Math.abs(size.cssW / size.cssH - 1080 / 1920) < 0.01, JSON.stringify(size));
      assert.ok(size.top > 0, 'bars above and below the canvas');

      await game.active('/Canvas/StartTitle');
      await game.tap('StartTitle/StartButton');
      await game.active('/Canvas/CreateAccount');

      // The name: the field takes the focus, the phone's input method composes
      // and commits Japanese into the hidden input element.
      await game.enterName(async (cdp) => {
        await cdp.send('Input.imeSetComposition', { text: 'さくら', selectionStart: 3, selectionEnd: 3 });
        await sleep(100);
        await cdp.send('Input.insertText', { text: 'さくら' });
        await page.keyboard.type('姫');
      });
      await game.text('CheckDialogBox/UserNameText', 'さくら姫');
      await game.tap('CheckDialogBox/KetteiButton');

      // The tutorial, tapped through to its end.
      await game.finishTutorial();
      await game.active('/Canvas/TitleView');
      await game.text('StartGame/IconImage/Text', '5');

      // Two chapters by taps; the second asks a choice.
      await game.tap('TitleView/StartGame');
      await game.tap('PlayGame/Title/Button');
      await game.active('/Canvas/ScenarioView');
      assert.strictEqual(await readChapter(game), 0);
      await game.text('StoryEnd/ToNextButton/Text', '続きを読む');
      await game.tap('StoryEnd/ToNextButton');
      await game.tap('PlayGame/Title/Button');
      assert.ok(await readChapter(game) >= 1, 'the second chapter asks a choice');
      await game.active('/Canvas/StoryEnd');
      await page.screenshot({ path: path.join(downloads, 'story-end.png') });

      // A reload keeps everything committed.
      await page.evaluate(() => window.tovrinSyncSave());
      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction(() => window.tovrinStats && window.tovrinStats.ready, { timeout: 20000 });
      await game.tap('StartTitle/StartButton');
      await game.active('/Canvas/TitleView');
      await game.waitFor('Header/UserName/UserNameText', (p) => p.found && p.text.includes('さくら姫'), 'to name the player');
      await game.text('StartGame/IconImage/Text', '3');

      assert.deepStrictEqual(page.errors, []);
    });
  } finally {
    fs.rmSync(downloads, { recursive: true, force: true });
  }
});
