// The save carried between the desktop and a phone's browser through the
// game's configuration screen: a save exported on the desktop (the `tovrin`
// program running a play script) is imported in a fresh browser profile after
// the question, a save exported in the browser is imported on the desktop,
// and a file that is not a save is refused with its reason.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { withPhone } = require('./browser');
const { useServer } = require('./server');
const { Game, sleep } = require('./game');
const { newPlayer } = require('./player');

const root = path.resolve(__dirname, '..', '..');
const tovrin = process.env.TOVRIN_BIN || path.join(root, 'build', 'tovrin');
const data = process.env.TOVRIN_DATA_DIR || path.join(root, 'data');

const server = useServer();
let work;
test.before(() => { work = fs.mkdtempSync(path.join(os.tmpdir(), 'tovrin-transfer-')); });
test.after(() => { if (work) fs.rmSync(work, { recursive: true, force: true }); });

// A play script on the desktop program over the save `save`, with the
// transfer folder `folder`; fails with the script's own report.
function desktop(name, lines, save, folder) {
  const script = path.join(work, name + '.play');
  fs.writeFileSync(script, lines.join('\n') + '\n');
  const args = ['play', '--data', data, '--script', script, '--save', save, '--transfer-folder', folder];
  try {
    execFileSync(tovrin, args, { stdio: ['ignore', 'pipe', 'pipe'], timeout: 60000 });
  } catch (e) {
    throw new Error(name + ' on the desktop: ' + (e.stdout || '') + (e.stderr || ''));
  }
}
const toConfig = ['expect active /Canvas/StartTitle', 'tap StartTitle/StartButton', 'expect active /Canvas/TitleView',
  'tap TitleView/ConfigButton', 'expect active /Canvas/Config'];

async function dialogText(game, holds) {
  const p = await game.waitFor('SystemDialog/Text', (q) => q.found && q.active && q.text.includes(holds),
    'to hold ' + JSON.stringify(holds), 10000);
  return p.text;
}
// The name the header greets the player with.
async function playerName(game) {
  const p = await game.waitFor('Header/UserName/UserNameText', (q) => q.found && q.active && q.text !== '',
    'to name the player');
  return p.text.replace(/^ようこそ\n/, '');
}

test('a save goes from the desktop to a browser and back, and a file that is not a save is refused', async () => {
  // The desktop player さくら姫 exports the save into its transfer folder.
  const fromDesktop = path.join(work, 'desktop-out');
  desktop('first-run', fs.readFileSync(path.join(root, 'tests', 'play', 'first-run.play'), 'utf8').split('\n'),
    path.join(work, 'desktop.sqlite'), fromDesktop);
  desktop('export', [...toConfig, 'tap Config/Panel/SaveTransfer/ExportButton',
    'expect dialog contains "セーブを書き出しました。"', 'dialog ok'], path.join(work, 'desktop.sqlite'), fromDesktop);
  const desktopSave = path.join(fromDesktop, 'tovrin-save.sqlite');
  assert.ok(fs.existsSync(desktopSave), 'the desktop wrote its export');

  const downloads = path.join(work, 'downloads');
  fs.mkdirSync(downloads);
  await withPhone(async ({ page }) => {
    const game = new Game(page);
    await game.open(server.url);
    await newPlayer(game, 'つばき');
    assert.strictEqual(await playerName(game), 'つばき');
    await game.tap('TitleView/ConfigButton');
    await game.active('/Canvas/Config');

    // A file that is not a save: refused with the reason, no question asked.
    const notSave = path.join(work, 'notes.txt');
    fs.writeFileSync(notSave, 'これはセーブではありません\n');
    let [chooser] = await Promise.all([page.waitForFileChooser(), game.tap('Config/Panel/SaveTransfer/ImportButton')]);
    await chooser.accept([notSave]);
    const refusal = await dialogText(game, 'セーブとして読み込めません');
    assert.match(refusal, /notes\.txt: not a Tovrin save/);
    assert.strictEqual((await game.probe('SystemDialog/CancelButton')).active, false);
    await game.tap('SystemDialog/Button');
    await game.inactive('/Canvas/SystemDialog');

    // The browser's own save goes out as a download.
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await game.tap('Config/Panel/SaveTransfer/ExportButton');
    assert.match(await dialogText(game, '書き出しました'), /ダウンロード/);
    await game.tap('SystemDialog/Button');
    const browserSave = path.join(downloads, 'tovrin-save.sqlite');
    for (let i = 0; i < 100 && !fs.existsSync(browserSave); i++) await sleep(50);
    assert.ok(fs.existsSync(browserSave), 'the save was downloaded');

    // The desktop's save comes in: the question, then the game starts again on it.
    [chooser] = await Promise.all([page.waitForFileChooser(), game.tap('Config/Panel/SaveTransfer/ImportButton')]);
    await chooser.accept([desktopSave]);
    assert.match(await dialogText(game, '置き換えます'), /tovrin-save\.sqlite/);
    await game.tap('SystemDialog/Button');
    assert.strictEqual(await dialogText(game, '読み込みました'), 'セーブを読み込みました。');
    await game.tap('SystemDialog/Button');
    await game.active('/Canvas/StartTitle');
    await game.tap('StartTitle/StartButton');
    await game.active('/Canvas/TitleView');
    assert.strictEqual(await playerName(game), 'さくら姫');

    // The imported save is the one kept: a reload starts from it.
    await page.evaluate(() => window.tovrinSyncSave());
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.tovrinStats && window.tovrinStats.ready, { timeout: 20000 });
    await game.tap('StartTitle/StartButton');
    assert.strictEqual(await playerName(game), 'さくら姫');
    assert.deepStrictEqual(page.errors, []);
  });

  // The browser's save (つばき) imported on the desktop over its save of さくら姫.
  desktop('import', [...toConfig, 'tap Config/Panel/SaveTransfer/ImportButton',
    'expect dialog contains "置き換えます。よろしいですか？"', 'tap SystemDialog/Button',
    'expect dialog "セーブを読み込みました。"', 'dialog ok', 'expect param player_name = "つばき"'],
  path.join(work, 'desktop.sqlite'), downloads);
});
