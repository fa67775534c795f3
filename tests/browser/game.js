// Playing the web build from a test as a player would: taps are real touch
// events at the point where the game's hit test reaches the object; the
// page's probe only says where that is and what the screen shows.
'use strict';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

class Game {
  constructor(page) { this.page = page; }

  async open(url) {
    await this.page.goto(url, { waitUntil: 'load' });
    await this.page.waitForFunction(() => window.tovrinStats && window.tovrinStats.ready, { timeout: 20000 });
  }

  probe(path) { return this.page.evaluate((p) => window.tovrin.probe(p), path); }

  // Waits until `check(probe)` holds for the object at `path`; fails with what was seen.
  async waitFor(path, check, what, timeout = 8000) {
    const end = Date.now() + timeout;
    let last;
    while (Date.now() < end) {
      last = await this.probe(path);
      if (check(last)) return last;
      await sleep(50);
    }
    throw new Error('expected ' + path + ' ' + what + ', found ' + JSON.stringify(last));
  }
  active(path) { return this.waitFor(path, (p) => p.found && p.active, 'active'); }
  inactive(path) { return this.waitFor(path, (p) => !p.found || !p.active, 'inactive'); }
  text(path, want) { return this.waitFor(path, (p) => p.found && p.active && p.text === want, 'to read ' + JSON.stringify(want)); }

  // A touch tap where the hit test reaches the object (active, not shielded).
  async tap(path) {
    const p = await this.waitFor(path, (q) => q.found && q.active && q.client && (q.interactable !== false),
      'to be reachable by a tap');
    await this.page.touchscreen.tap(p.client[0], p.client[1]);
    await sleep(60);
  }

  // A new game's name: taps the name field, waits for the page's input
  // element to take the focus, lets `type(cdp)` put the text in it (through a
  // CDP session, as the phone's keyboard or input method would) and taps OK.
  async enterName(type) {
    await this.tap('InputNameArea/NameInputField');
    await this.page.waitForFunction(() => document.activeElement && document.activeElement.id === 'field');
    await type(await this.page.createCDPSession());
    await sleep(100);
    await this.tap('InputNameArea/OkButton');
  }

  // Taps the tutorial's steps until it has gone.
  async finishTutorial() {
    await this.active('/Canvas/Tutorial');
    for (let i = 0; i < 80; i++) {
      const button = await this.probe('Tutorial/GameButton');
      if (!button.found || !button.active) break;
      if (button.client) await this.page.touchscreen.tap(button.client[0], button.client[1]);
      await sleep(120);
    }
    await this.inactive('/Canvas/Tutorial');
  }

  // Taps `path` until `until` (a path) is active, at most `limit` times.
  async tapUntil(path, until, limit = 80) {
    for (let i = 0; i < limit; i++) {
      const done = await this.probe(until);
      if (done.found && done.active) return i;
      const p = await this.probe(path);
      if (p.found && p.active && p.client) await this.page.touchscreen.tap(p.client[0], p.client[1]);
      await sleep(120);
    }
    throw new Error('expected ' + until + ' after tapping ' + path + ' ' + limit + ' times');
  }
}

module.exports = { Game, sleep };
