// Starts Debian's Chromium for the browser tests and benchmarks through
// puppeteer-core: headless, no network of its own, a fresh profile, and a
// phone's viewport (390 x 844 CSS pixels at a device pixel ratio of 3, touch).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

function findChromium() {
  if (process.env.TOVRIN_CHROMIUM) return process.env.TOVRIN_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try { fs.accessSync(candidate, fs.constants.X_OK); return candidate; } catch (e) { /* next */ }
    }
  }
  return null;
}

const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// `options.profile`: a profile folder to reuse; `options.args`: more Chromium
// switches; `options.viewport`: instead of the phone's.
async function launch(options = {}) {
  if (typeof options === 'string') options = { profile: options };
  const executablePath = findChromium();
  if (!executablePath) throw new Error('no chromium on PATH (or TOVRIN_CHROMIUM)');
  const userDataDir = options.profile || fs.mkdtempSync(path.join(os.tmpdir(), 'tovrin-chromium-'));
  const args = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-default-apps', '--mute-audio',
    '--user-data-dir=' + userDataDir, ...(options.args || [])];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath, args, headless: true,
    defaultViewport: options.viewport || PHONE, userDataDir });
  return {
    browser,
    userDataDir,
    // Closes the browser and removes the profile it made.
    async close() {
      await browser.close();
      if (!options.profile) fs.rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

async function phonePage(browser) {
  const page = await browser.newPage();
  await page.setViewport(PHONE);
  await page.setUserAgent('Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
    'Chrome/156.0 Mobile Safari/537.36');
  // The page's uncaught errors, for the test to check.
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  return page;
}

// Runs `fn({ browser, page })` on a phone page of a fresh browser, then closes
// the browser and removes its profile, whatever `fn` did.
async function withPhone(fn, options = {}) {
  const chromium = await launch(options);
  try {
    const page = await phonePage(chromium.browser);
    return await fn({ browser: chromium.browser, page, userDataDir: chromium.userDataDir });
  } finally {
    await chromium.close();
  }
}

module.exports = { launch, phonePage, withPhone, findChromium, PHONE };
