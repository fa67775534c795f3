// Screenshots of the web build in headless Chromium at a phone's viewport
// (390 x 844 CSS pixels, device pixel ratio 2): the start screen, the name
// entry with a Japanese name typed, the home screen under the tutorial, a
// chapter being read and the story end screen, as docs/screenshots/web-*.png.
// Needs `make build web` first. Usage: node scripts/make-web-screenshots.js [OUT_DIR]
'use strict';
const path = require('path');
const { launch } = require('../tests/browser/browser');
const { startServer, root } = require('../tests/browser/server');
const { Game, sleep } = require('../tests/browser/game');

(async () => {
  const out = process.argv[2] || path.join(root, 'docs', 'screenshots');
  const server = await startServer();
  const { browser } = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    const game = new Game(page);
    const shot = async (name) => {
      await sleep(900); // fades and letters settle
      await page.screenshot({ path: path.join(out, 'web-' + name + '.png') });
      console.log('web-' + name + '.png');
    };
    await game.open(server.url);
    await game.active('/Canvas/StartTitle');
    await shot('start');
    await game.tap('StartTitle/StartButton');
    await game.tap('InputNameArea/NameInputField');
    await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'field');
    const cdp = await page.createCDPSession();
    await cdp.send('Input.insertText', { text: 'さくら' });
    await cdp.send('Input.imeSetComposition', { text: 'ひめ', selectionStart: 2, selectionEnd: 2 });
    await shot('name');
    await cdp.send('Input.insertText', { text: '姫' });
    await game.tap('InputNameArea/OkButton');
    await game.tap('CheckDialogBox/KetteiButton');
    await game.active('/Canvas/Tutorial');
    for (let i = 0; i < 3; i++) await game.tap('Tutorial/GameButton');
    await shot('tutorial');
    for (let i = 0; i < 80; i++) {
      const b = await game.probe('Tutorial/GameButton');
      if (!b.found || !b.active) break;
      if (b.client) await page.touchscreen.tap(b.client[0], b.client[1]);
      await sleep(120);
    }
    await game.active('/Canvas/TitleView');
    await shot('home');
    await game.tap('TitleView/StartGame');
    await game.tap('PlayGame/Title/Button');
    await game.active('/Canvas/ScenarioView');
    for (let i = 0; i < 4; i++) { await game.tap('ScenarioView/TapArea'); await sleep(300); }
    await shot('chapter');
    for (let i = 0; i < 300; i++) {
      const end = await game.probe('/Canvas/StoryEnd');
      if (end.found && end.active) break;
      const choice = await game.probe('ScenarioView/Choices/Choice0');
      const target = choice.found && choice.active && choice.client ? choice : await game.probe('ScenarioView/TapArea');
      if (target.client) await page.touchscreen.tap(target.client[0], target.client[1]);
      await sleep(90);
    }
    await game.active('/Canvas/StoryEnd');
    await shot('story-end');
  } finally {
    await browser.close();
    server.stop();
  }
})().catch((e) => { console.error(e); process.exit(1); });
