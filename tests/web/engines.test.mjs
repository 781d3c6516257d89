// The game in the engines beside Chromium: WebKit (Safari's engine) and Firefox each play a
// level to the top-ten table, show it on the screen as the game wrote it, reach the page's
// buttons with Alt+P, and still have it after a reload; and in a round the screen stays in
// view whatever the wheel, the page keys or a script do, while the panel scrolls on its own;
// and on a large monitor WebKit shows the screen at a whole multiple of the game's pixels.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { inView, settled, where } from './boxes.mjs';
import { startFirefox, startWebKit } from './engines.mjs';
import { screenRows, serve, waitForText, webRoot } from './harness.mjs';
import {
  TABLE_CONTINUE, quickLevelToPlayAgain, row, storedTable, tableBytes, tableLine, toLetterRound,
} from './player.mjs';
import { readPng } from './png.mjs';

const env = {};
before(async () => {
  env.server = await serve();
});
after(async () => {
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

// The colours in the screenshot's part under the screen's box, each with how many pixels
// show it.
async function screenColours(page, shot) {
  const box = await page.evaluate(() => {
    const { left, top, width, height } = document.getElementById('screen').getBoundingClientRect();
    return { left, top, width, height, ratio: devicePixelRatio };
  });
  const image = readPng(shot);
  const colours = new Map();
  const x0 = Math.round(box.left * box.ratio);
  const y0 = Math.round(box.top * box.ratio);
  const x1 = Math.min(image.width, Math.round((box.left + box.width) * box.ratio));
  const y1 = Math.min(image.height, Math.round((box.top + box.height) * box.ratio));
  for (let y = y0; y < y1; ++y) {
    for (let x = x0; x < x1; ++x) {
      const at = (y * image.width + x) * image.channels;
      const colour = [...image.data.subarray(at, at + 3)].join(',');
      colours.set(colour, (colours.get(colour) ?? 0) + 1);
    }
  }
  return colours;
}

async function passGate(page) {
  await page.waitForFunction(() => document.getElementById('gate').textContent === 'Press a key to start');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.kcPage && window.kcPage.running);
}

async function levelToTable(page, name) {
  await quickLevelToPlayAgain(page, name);
  await page.keyboard.type('N');
  await waitForText(page, TABLE_CONTINUE);
}

// Headless Firefox never gives its window the focus (document.hasFocus() stays false), so the
// page rightly shows its sign that the keys go elsewhere over the screen: what it drew is
// compared in WebKit alone.
const ENGINES = [
  { name: 'WebKit', start: startWebKit, focused: true },
  { name: 'Firefox', start: startFirefox, focused: false },
];

describe('a level played in another engine', () => {
  for (const engine of ENGINES) {
    test(`${engine.name}: reaches the table, which a reload keeps`, async () => {
      const browser = await engine.start(1366, 768);
      try {
        const { page } = browser;
        await page.goto(env.server.url);
        await passGate(page);
        await levelToTable(page, 'Wes');
        assert.equal(await row(page, 11), tableLine('Wes', 1, 0, 0, true));
        const expected = tableBytes([['Wes', 1, 0, 0]]);
        await page.waitForFunction(
          async (want) => String.fromCharCode(...(await window.kcPage.table.stored())) === want,
          expected, { timeout: 15000 });

        // What the engine drew is the table: light glyphs on the rows that hold text, the
        // others black. Two frames on, whatever the game wrote has been painted. (The picture
        // stays in build/web-shots for a person to look at.)
        await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
        const shot = await page.screenshot();
        const shots = resolve(webRoot, '../web-shots');
        mkdirSync(shots, { recursive: true });
        writeFileSync(join(shots, `${engine.name.toLowerCase()}-table.png`), shot);
        if (engine.focused) {
          const rows = await screenRows(page);
          assert.deepEqual(await litRows(page, shot), rows.map((text) => text.trim() !== ''));
        }

        // While the game has the keys, Alt+P takes them to the page's buttons and ESC gives
        // them back.
        await page.keyboard.press('Alt+P');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'download-table');
        await page.keyboard.press('Escape');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'key-catcher');

        await page.reload();
        await passGate(page);
        assert.equal(await storedTable(page), expected);
        await levelToTable(page, 'Xia');
        assert.equal(await row(page, 11), tableLine('Wes', 1, 0, 0, false));
        assert.equal(await row(page, 12), tableLine('Xia', 1, 0, 0, true));
      } finally {
        await browser.close();
      }
    });
  }
});

describe('a round in another engine', () => {
  for (const engine of ENGINES) {
    test(`${engine.name}: the screen stays in view, the panel scrolls on its own`, async () => {
      // A laptop's window: the panel beside the screen is taller than the window.
      const browser = await engine.start(1366, 657);
      try {
        const { page } = browser;
        await page.goto(env.server.url);
        await passGate(page);
        await toLetterRound(page);
        const before = await where(page, '#screen');
        assert.ok(inView(before), JSON.stringify(before));
        const panel = await page.evaluate(() => {
          const p = document.getElementById('panel');
          return { scroll: p.scrollHeight, client: p.clientHeight };
        });
        assert.ok(panel.scroll > panel.client, JSON.stringify(panel));

        // The wheel over the screen (down, a long flick, sideways) and the keys that scroll a
        // page, then the wheel over the panel, which scrolls the panel alone. An engine may
        // scroll after the event has been taken (WebKit does): the panel's scroll, which
        // follows them, shows that they have all been dealt with.
        await page.mouse.move(before.left + before.width / 2, before.top + before.height / 2);
        for (const [dx, dy] of [[0, 600], [0, 2000], [400, 0]]) await page.mouse.wheel(dx, dy);
        for (const key of ['PageDown', 'End', 'Space', 'ArrowDown']) await page.keyboard.press(key);
        const panelBox = await where(page, '#panel');
        await page.mouse.move(panelBox.left + 50, panelBox.top + 50);
        await page.mouse.wheel(0, 400);
        await page.waitForFunction(() => document.getElementById('panel').scrollTop > 0);
        await settled(page);
        assert.deepEqual(await where(page, '#screen'), before, 'the wheel and the keys');

        // A script's scrolls: the window's, and the panel's last button brought into view.
        await page.evaluate(() => {
          scrollBy(0, 500);
          const buttons = document.querySelectorAll('#panel button');
          buttons[buttons.length - 1].scrollIntoView();
        });
        await settled(page);
        assert.deepEqual(await where(page, '#screen'), before, 'a script\'s scrolls');
      } finally {
        await browser.close();
      }
    });
  }
});

describe('a large monitor in WebKit', () => {
  test('the screen is twice the game\'s pixels, each a sharp square: only black and the text\'s grey', async () => {
    const browser = await startWebKit(1920, 1080);
    try {
      const { page } = browser;
      await page.goto(env.server.url);
      await passGate(page);
      // A round's screen holds nothing but the game's grey text on black.
      await toLetterRound(page);
      const screen = await where(page, '#screen');
      const canvas = await page.evaluate(() => {
        const c = document.getElementById('screen');
        return [c.width, c.height, devicePixelRatio];
      });
      assert.deepEqual([screen.width, screen.height, ...canvas], [1280, 800, 1280, 800, 1], JSON.stringify(screen));
      await settled(page);
      const colours = await screenColours(page, await page.screenshot());
      // Smoothed glyphs would add the greys between.
      assert.deepEqual([...colours.keys()].sort(), ['0,0,0', '170,170,170'], JSON.stringify([...colours]));
    } finally {
      await browser.close();
    }
  });
});
