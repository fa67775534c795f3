// A new player in the web build, as a phone's player makes one: the name
// typed into the input element, then the tutorial tapped through to the home
// screen.
'use strict';

async function newPlayer(game, name) {
  await game.active('/Canvas/StartTitle');
  await game.tap('StartTitle/StartButton');
  await game.enterName((cdp) => cdp.send('Input.insertText', { text: name }));
  await game.tap('CheckDialogBox/KetteiButton');
  await game.finishTutorial();
  await game.active('/Canvas/TitleView');
}

module.exports = { newPlayer };
