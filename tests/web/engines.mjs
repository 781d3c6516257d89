// The browser engines beside Chromium, each started as a page with the calls the player's
// steps use (goto, reload, evaluate, waitForFunction, keyboard, screenshot): WebKit, as
// WebKitGTK's MiniBrowser through WebKitWebDriver on an X display of its own, and Firefox
// ESR, headless, through puppeteer-core over WebDriver BiDi. Both are Debian's; none is
// downloaded.
import { existsSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

import { startDisplay } from './display.mjs';
import { onPath } from './harness.mjs';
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

// Resolves to { page, close }; the window's inner size is about width x height.
export async function startWebKit(width, height) {
  const display = await startDisplay(width + 100, height + 100);
  const stops = [() => display.close()];
  const close = async () => {
    for (const stop of stops.reverse()) await stop().catch(() => {});
  };
  try {
    const driver = await startDriver('WebKitWebDriver', { ...process.env, DISPLAY: display.display });
    stops.push(() => driver.close());
    const page = await WebDriverPage.open(driver.url, {
      'webkitgtk:browserOptions': { binary: miniBrowserPath(), args: ['--automation'] },
    });
    stops.push(() => page.close());
    await page.setWindowSize(width, height);
    return { page, close };
  } catch (error) {
    await close();
    throw error;
  }
}

// puppeteer's page with playwright's order of arguments to waitForFunction, its name of the
// space bar (puppeteer over BiDi knows it only as ' '), its chords and its wheel.
function playwrightOrder(page) {
  return {
    goto: (url) => page.goto(url),
    reload: () => page.reload(),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    waitForFunction: (fn, arg, { timeout = 30000, polling = 50 } = {}) =>
      page.waitForFunction(fn, { timeout, polling }, arg),
    keyboard: {
      // A key, or a chord such as Alt+P: the modifiers held while the key goes down and up.
      press: async (chord) => {
        const held = chord.length > 1 ? chord.split('+') : [chord];
        const key = held.pop();
        for (const modifier of held) await page.keyboard.down(modifier);
        await page.keyboard.press(key === 'Space' ? ' ' : held.length > 0 ? key.toLowerCase() : key);
        for (const modifier of held.reverse()) await page.keyboard.up(modifier);
      },
      type: (text) => page.keyboard.type(text),
    },
    mouse: {
      move: (x, y) => page.mouse.move(x, y),
      wheel: (deltaX, deltaY) => page.mouse.wheel({ deltaX, deltaY }),
    },
    screenshot: async () => Buffer.from(await page.screenshot()),
  };
}

export async function startFirefox(width, height) {
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.KC_FIREFOX || onPath(['firefox-esr', 'firefox'], 'apt-get install firefox-esr'),
    headless: true,
    defaultViewport: { width, height },
  });
  try {
    const page = (await browser.pages())[0] ?? (await browser.newPage());
    return { page: playwrightOrder(page), close: () => browser.close() };
  } catch (error) {
    await browser.close();
    throw error;
  }
}
