// A new player in the web build, as a phone's player makes one: the name
// typed into the input element, then the tutorial tapped through to the home
// screen.
'use strict';
const { sleep } = require('./game');

async function newPlayer(game, name) {
  await game.active('/Canvas/StartTitle');
  await game.tap('StartTitle/StartButton');
  await game.tap('InputNameArea/NameInputField');
  await game.page.waitForFunction(() => document.activeElement && document.activeElement.id === 'field');
  const cdp = await game.page.createCDPSession();
  await cdp.send('Input.insertText', { text: name });
  await sleep(100);
  await game.tap('InputNameArea/OkButton');
  await game.tap('CheckDialogBox/KetteiButton');
  await game.active('/Canvas/Tutorial');
  for (let i = 0; i < 80; i++) {
    const button = await game.probe('Tutorial/GameButton');
    if (!button.found || !button.active) break;
    if (button.client) await game.page.touchscreen.tap(button.client[0], button.client[1]);
    await sleep(120);
  }
  await game.inactive('/Canvas/Tutorial');
  await game.active('/Canvas/TitleView');
}

module.exports = { newPlayer };
