// The game in Safari's engine: Debian's WebKitGTK MiniBrowser, driven through WebKitWebDriver
// on an X display of the test's own, plays a level to the top-ten table, Alt+P reaches the
// page's buttons while the game has the keys, and the table is still there after a reload.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readdirSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { after, before, test } from 'node:test';

import { startDisplay } from './display.mjs';
import { screenRows, serve, waitForText, webRoot } from './harness.mjs';
import { TABLE_CONTINUE, quickLevelToPlayAgain, row, storedTable, tableBytes, tableLine } from './player.mjs';
import { readPng } from './png.mjs';
import { WebDriverPage, startDriver } from './webdriver.mjs';

// MiniBrowser sits in WebKitGTK's library folder, /usr/lib/<triplet>/webkit2gtk-4.N/ on Debian.
function miniBrowserPath() {
  if (process.env.KC_MINIBROWSER) return process.env.KC_MINIBROWSER;
  const found = [];
  for (const triplet of readdirSync('/usr/lib')) {
    const folder = join('/usr/lib', triplet);
    let entries = [];
    try {
      entries = readdirSync(folder);
    } catch {
      continue;  // a file, not a folder
    }
    for (const name of entries) {
      if (/^webkit2gtk-4\.[0-9]+$/.test(name) && existsSync(join(folder, name, 'MiniBrowser'))) {
        found.push(join(folder, name, 'MiniBrowser'));
      }
    }
  }
  if (found.length === 0) throw new Error('no MiniBrowser (apt-get install webkit2gtk-driver)');
  return found.sort().at(-1);
}

const env = {};
before(async () => {
  env.server = await serve();
  env.display = await startDisplay();
  env.driver = await startDriver('WebKitWebDriver', { ...process.env, DISPLAY: env.display.display });
  env.page = await WebDriverPage.open(env.driver.url, {
    'webkitgtk:browserOptions': { binary: miniBrowserPath(), args: ['--automation'] },
  });
});
after(async () => {
  await env.page?.close().catch(() => {});
  await env.driver?.close();
  await env.display?.close();
  await env.server?.close();
});

// For each of the screen's 25 rows, whether the screenshot shows a lit pixel in its band of
// the canvas (the band's edge lines left out, which scaling may blend with the next row).
async function litRows(page, shot) {
  const box = await page.evaluate(() => {
    const { left, top, width, height } = document.getElementById('screen').getBoundingClientRect();
    return { left, top, width, height, ratio: devicePixelRatio };
  });
  const image = readPng(shot);
  const lit = [];
  const x0 = Math.max(0, Math.round(box.left * box.ratio));
  const x1 = Math.min(image.width, Math.round((box.left + box.width) * box.ratio));
  for (let r = 0; r < 25; ++r) {
    const y0 = Math.round((box.top + (r * box.height) / 25) * box.ratio) + 1;
    const y1 = Math.min(image.height, Math.round((box.top + ((r + 1) * box.height) / 25) * box.ratio) - 1);
    let any = false;
    for (let y = y0; y < y1 && !any; ++y) {
      for (let x = x0; x < x1 && !any; ++x) {
        const at = (y * image.width + x) * image.channels;
        any = Math.max(...image.data.subarray(at, at + Math.min(3, image.channels))) > 128;
      }
    }
    lit.push(any);
  }
  return lit;
}

async function passGate(page) {
  await page.waitForFunction(() => document.getElementById('gate').textContent === 'Press a key to start');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.kcPage && window.kcPage.running);
}

test('a level played in WebKit reaches the table, which a reload keeps', async () => {
  const page = env.page;
  await page.setWindowSize(1366, 768);
  await page.goto(env.server.url);
  await passGate(page);
  await quickLevelToPlayAgain(page, 'Wes');
  await page.keyboard.type('N');
  await waitForText(page, TABLE_CONTINUE);
  assert.equal(await row(page, 11), tableLine('Wes', 1, 0, 0, true));
  const expected = tableBytes([['Wes', 1, 0, 0]]);
  await page.waitForFunction(async (want) => String.fromCharCode(...(await window.kcPage.table.stored())) === want,
                             expected, { timeout: 15000 });
  // What WebKit drew is the table: light glyphs on the rows that hold text, the others black.
  // Two frames on, whatever the game wrote has been painted. (The picture stays in
  // build/web-shots for a person to look at.)
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const shot = await page.screenshot();
  const shots = resolve(webRoot, '../web-shots');
  mkdirSync(shots, { recursive: true });
  writeFileSync(join(shots, 'webkit-table.png'), shot);
  const rows = await screenRows(page);
  assert.deepEqual(await litRows(page, shot), rows.map((text) => text.trim() !== ''));
  // While the game has the keys, Alt+P takes them to the page's buttons and ESC gives them back.
  await page.keyboard.press('Alt+P');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'download-table');
  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'key-catcher');

  await page.reload();
  await passGate(page);
  assert.equal(await storedTable(page), expected);
  await quickLevelToPlayAgain(page, 'Xia');
  await page.keyboard.type('N');
  await waitForText(page, TABLE_CONTINUE);
  assert.equal(await row(page, 11), tableLine('Wes', 1, 0, 0, false));
  assert.equal(await row(page, 12), tableLine('Xia', 1, 0, 0, true));
});
