// The game's own advert clip in the browser at a phone's size: its pictures
// come from the server as the clip shows them (they are not in the module's
// data), each is drawn, the countdown runs, and the clip watched to its end
// gives its reward as on the desktop.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { withPhone } = require('./browser');
const { useServer } = require('./server');
const { Game, sleep } = require('./game');
const { newPlayer } = require('./player');

const server = useServer();

test('the own advert clip plays its pictures and rewards the player', async () => {
  const shots = process.env.TOVRIN_WEB_SHOTS || fs.mkdtempSync(path.join(os.tmpdir(), 'tovrin-advert-'));
  try {
    await withPhone(async ({ page }) => {
      const pictures = new Map();
      page.on('response', (r) => {
        const m = /\/images\/(advert_\d)\.(webp|png)$/.exec(r.url());
        if (m) pictures.set(m[1], r.status());
      });
      const game = new Game(page);
      await game.open(server.url);
      await newPlayer(game, 'つばき');

      await game.tap('TitleView/AddButton');
      await game.tap('ItemSelect/TicketButton');
      await game.active('/Canvas/AdvertView');
      await game.waitFor('AdvertView/Countdown', (p) => p.found && p.active && /\d/.test(p.text), 'to count down');
      await sleep(800);
      await page.screenshot({ path: path.join(shots, 'web-advert.png') });
      await game.waitFor('/Canvas/AdvertView', (p) => !p.active, 'to end', 15000);
      await game.active('TitleView/GetItem');
      await page.screenshot({ path: path.join(shots, 'web-advert-reward.png') });

      assert.deepStrictEqual([...pictures.keys()].sort(), ['advert_1', 'advert_2', 'advert_3'],
        'every picture of the clip was fetched as it was shown');
      for (const [name, status] of pictures) assert.ok(status === 200 || status === 304, name + ': ' + status);
      assert.deepStrictEqual(await page.evaluate(() => window.tovrinStats.failedPictures), []);
      assert.deepStrictEqual(page.errors, []);
    });
  } finally {
    if (!process.env.TOVRIN_WEB_SHOTS) fs.rmSync(shots, { recursive: true, force: true });
  }
});
