// The web build on a phone (390 x 844 at a device pixel ratio of 3, touch) in
// headless Chromium: a new game from the start screen through the name (typed
// in Japanese through the input method), the tutorial, two chapters read by
// taps with a choice, to the story end screen; a reload keeps the save; the
// save exported and imported into a fresh profile restores it, and a file that
// is not a save is refused.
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

test('a new game on a phone, kept across a reload, carried to another browser', async () => {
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

      // Export: the save file is downloaded.
      const session = await page.createCDPSession();
      await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
      await page.click('#menu-button');
      await page.click('#export');
      const exported = path.join(downloads, 'tovrin-save.sqlite');
      for (let i = 0; i < 100 && !fs.existsSync(exported); i++) await sleep(50);
      assert.ok(fs.existsSync(exported), 'the save was downloaded');
      assert.strictEqual(fs.readFileSync(exported).subarray(0, 15).toString(), 'SQLite format 3');
      assert.deepStrictEqual(page.errors, []);
    });

    // Import into a fresh profile: a text file is refused with the reason, the
    // save is taken after the confirmation and the game goes on from it.
    await withPhone(async ({ page }) => {
      const game = new Game(page);
      await game.open(server.url);
      const notSave = path.join(downloads, 'notes.txt');
      fs.writeFileSync(notSave, 'これはセーブではありません\n');
      await page.click('#menu-button');
      let [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#import')]);
      await chooser.accept([notSave]);
      await page.waitForSelector('#message[open]');
      const refusal = await page.$eval('#message-text', (e) => e.textContent);
      assert.match(refusal, /セーブとして読み込めません/);
      assert.match(refusal, /not a Tovrin save/);
      await page.click('#message-ok');

      await page.click('#menu-button');
      [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#import')]);
      await chooser.accept([path.join(downloads, 'tovrin-save.sqlite')]);
      await page.waitForSelector('#message[open]');
      assert.match(await page.$eval('#message-text', (e) => e.textContent), /置き換えます/);
      await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#message-ok')]);
      await page.waitForFunction(() => window.tovrinStats && window.tovrinStats.ready, { timeout: 20000 });
      await page.waitForSelector('#message[open]');
      assert.match(await page.$eval('#message-text', (e) => e.textContent), /読み込みました/);
      await page.click('#message-ok');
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
