// The page around the game, in Debian's Chromium: the screen's size on a laptop and on
// phones, the touch keys, the sign when the keys go elsewhere, the sound suspended while
// idle or hidden, the page offline, its manifest and icons, a key typed while it loads,
// Load asking first, Play again, the composing input method and the text copy.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { devices, openGame, screenRows, serve, waitForText, webRoot } from './harness.mjs';
import { servedPageAndBrowser } from './suite.mjs';
import {
  LETTER_INTRO_PROMPT, MENU_PROMPT, NAME_PROMPT, TITLE_PROMPT, TITLE_TIMEOUT_MS, startLevelOne, tableBytes,
} from './player.mjs';

const env = servedPageAndBrowser();

const GATE_KEY = 'Press a key to start';
const GATE_TAP = 'Tap to start';

function gateSays(page, text) {
  return page.waitForFunction((want) => document.getElementById('gate')?.textContent === want, text);
}

// The screen's box and the strip's, in CSS pixels, with the viewport they must lie in.
function boxes(page) {
  return page.evaluate(() => {
    const box = (element) => {
      const r = element.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width };
    };
    const root = document.documentElement;
    return {
      screen: box(document.getElementById('screen')),
      strip: document.getElementById('key-strip').hidden ? null : box(document.getElementById('key-strip')),
      viewport: { width: root.clientWidth, height: root.clientHeight },
      scrollWidth: root.scrollWidth,
    };
  });
}

function inside(box, viewport) {
  const slack = 0.5;  // layout rounds to a fraction of a CSS pixel
  return box.left >= -slack && box.top >= -slack && box.right <= viewport.width + slack &&
         box.bottom <= viewport.height + slack;
}

// Chromium's shape of a device: Playwright's descriptors name WebKit for the phones.
function onChromium(descriptor) {
  const { defaultBrowserType, ...options } = descriptor;
  return options;
}

describe('the screen\'s size', () => {
  test('a laptop window: inside the window and as large as fits or a whole size of 70 % of it, at every device scale', async () => {
    for (const deviceScaleFactor of [1, 1.5, 2, 3]) {
      const context = await env.browser.newContext({ viewport: { width: 1366, height: 657 }, deviceScaleFactor });
      const page = await context.newPage();
      await page.goto(env.server.url);
      await gateSays(page, GATE_KEY);
      const { screen, strip, viewport, scrollWidth } = await boxes(page);
      const where = `at ${deviceScaleFactor}: ${JSON.stringify(screen)}`;
      // 657 pixels high hold 1.64 screen pixels per CSS pixel.
      assert.ok(screen.width >= 0.7 * 640 * 1.6425 - 1, where);
      assert.ok(inside(screen, viewport), where);
      assert.equal(strip, null, 'no touch keys for a mouse');
      assert.ok(scrollWidth <= viewport.width, 'nothing reaches past the window\'s width');
      // The help and the table's buttons take the width the screen leaves.
      const panel = await page.$eval('#panel', (element) => element.getBoundingClientRect().left);
      assert.ok(panel >= screen.right - 0.5, `the panel at ${panel}`);
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      assert.equal(await page.isVisible('#to-help'), false, 'the help is in view: no link to it');
      await context.close();
    }
  });

  test('a phone: all 80 columns inside, "Tap to start", and touch keys that reach the game as PC keys', async () => {
    const phones = ['Pixel 7', 'iPhone 13', 'Pixel 7 landscape', 'iPhone 13 landscape'];
    for (const name of phones) {
      const context = await env.browser.newContext(onChromium(devices[name]));
      const page = await context.newPage();
      await page.goto(env.server.url);
      await gateSays(page, GATE_TAP);
      const { screen, strip, viewport, scrollWidth } = await boxes(page);
      assert.ok(inside(screen, viewport), `${name}: ${JSON.stringify({ screen, viewport })}`);
      assert.ok(strip && inside(strip, viewport), `${name}: the touch keys ${JSON.stringify(strip)}`);
      assert.ok(scrollWidth <= viewport.width, `${name}: nothing reaches past the window's width`);
      if (name !== phones[0]) {
        await context.close();
        continue;
      }
      // The game, started with a tap, gets each touch key as the PC key, and the key field
      // keeps the focus (and a phone its keyboard).
      await page.tap('#display');
      await page.waitForFunction(() => window.kcPage.running);
      await waitForText(page, TITLE_PROMPT, TITLE_TIMEOUT_MS);
      const before = await page.evaluate(() => window.kcPage.probes.taken.length);
      const cases = [['F1', [0, 59]], ['F2', [0, 60]], ['F3', [0, 61]], ['Escape', [27, 0]],
                     ['Tab', [9, 0]], ['Backspace', [8, 0]], ['Enter', [13, 0]]];
      for (const [key] of cases) {
        await page.tap(`#key-strip button[data-key="${key}"]`);
        assert.equal(await page.evaluate(() => document.activeElement.id), 'key-catcher', key);
      }
      await page.waitForFunction((count) => window.kcPage.probes.taken.length >= count, before + cases.length);
      assert.deepEqual(await page.evaluate((from) => window.kcPage.probes.taken.slice(from), before),
                       cases.map(([, code]) => code));
      // In play the page does not scroll: the panel below the screen scrolls on its own, and
      // its buttons take a tap with the screen left where it is.
      const screenBefore = (await boxes(page)).screen;
      await page.tap('#sound-switch');
      assert.equal(await page.textContent('#sound-switch'), 'Sound: off');
      assert.deepEqual((await boxes(page)).screen, screenBefore);
      assert.deepEqual(await page.evaluate(() => [scrollX, scrollY]), [0, 0]);
      await context.close();
    }
  });
});

describe('the keys and the focus', () => {
  test('the sign over the screen shows while the keys go elsewhere, and goes with a key or a click', async () => {
    const context = await env.browser.newContext();
    const page = await openGame(context, env.server.url);
    await waitForText(page, TITLE_PROMPT, TITLE_TIMEOUT_MS);
    const signShows = () => page.isVisible('#focus-sign');
    assert.equal(await signShows(), false);

    await page.evaluate(() => document.activeElement.blur());
    await page.waitForSelector('#focus-sign', { state: 'visible' });
    // A key brings the keys back; it is not the game's.
    const before = await page.evaluate(() => window.kcPage.probes.taken.length);
    await page.keyboard.press('x');
    await page.waitForSelector('#focus-sign', { state: 'hidden' });
    assert.equal(await page.evaluate(() => document.activeElement.id), 'key-catcher');

    // Tab from outside the game reaches the buttons; ESC there goes back to the game.
    await page.evaluate(() => document.activeElement.blur());
    await page.waitForSelector('#focus-sign', { state: 'visible' });
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'download-table');
    assert.equal(await signShows(), true);
    await page.keyboard.press('Escape');
    await page.waitForSelector('#focus-sign', { state: 'hidden' });

    // A click on the screen does too.
    await page.evaluate(() => document.activeElement.blur());
    await page.waitForSelector('#focus-sign', { state: 'visible' });
    await page.click('#display');
    await page.waitForSelector('#focus-sign', { state: 'hidden' });
    // None of those keys reached the game: the title still waits for its space bar.
    assert.equal(await page.evaluate(() => window.kcPage.probes.taken.length), before);
    assert.equal((await screenRows(page))[23].trimEnd(), TITLE_PROMPT);
    await context.close();
  });

  test('Caps Lock on shows a notice, off hides it', async () => {
    const context = await env.browser.newContext();
    const page = await context.newPage();
    await page.goto(env.server.url);
    await gateSays(page, GATE_KEY);
    assert.equal(await page.isVisible('#caps-notice'), false);
    // Chromium's input emulation has no Caps Lock state: the events carry it themselves.
    const send = (type, capsLock) => page.evaluate(([t, on]) => {
      document.getElementById('key-catcher').dispatchEvent(
        new KeyboardEvent(t, { key: 'CapsLock', bubbles: true, modifierCapsLock: on }));
    }, [type, capsLock]);
    await send('keyup', true);
    assert.equal(await page.isVisible('#caps-notice'), true);
    await send('keydown', false);
    assert.equal(await page.isVisible('#caps-notice'), false);
    await context.close();
  });

  test('a key typed while the page loads opens the gate once the game can start', async () => {
    // No offline worker here: the requests are the page's own, so that one can be held.
    const context = await env.browser.newContext({ serviceWorkers: 'block' });
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await context.route('**/keycascade.wasm', async (route) => {
      await held;
      await route.continue();
    });
    const page = await context.newPage();
    await page.goto(env.server.url, { waitUntil: 'commit' });
    await gateSays(page, 'Loading…');
    await page.keyboard.press('a');
    release();
    await page.waitForFunction(() => window.kcPage && window.kcPage.running, null, { timeout: 30000 });
    await waitForText(page, 'KEYCASCADE', TITLE_TIMEOUT_MS);
    assert.equal(await page.isVisible('#gate'), false);
    // The start key was not the game's, and it counts as the gesture that lets sound play.
    assert.deepEqual(await page.evaluate(() => window.kcPage.probes.taken), []);
    await page.waitForFunction(() => window.kcPage.speaker.context.state === 'running' &&
                                     window.kcPage.speaker.requests.length > 0);
    await context.close();
  });

  test('a composing input method\'s text reaches the game as it grows, and a rewrite of it gives no key', async () => {
    const context = await env.browser.newContext();
    const page = await openGame(context, env.server.url);
    await waitForText(page, TITLE_PROMPT, TITLE_TIMEOUT_MS);
    await page.keyboard.press('Space');
    await waitForText(page, MENU_PROMPT);
    await page.keyboard.type('1 ');
    await waitForText(page, NAME_PROMPT);
    const from = await page.evaluate(() => window.kcPage.probes.taken.length);
    const session = await context.newCDPSession(page);
    const compose = (text) => session.send('Input.imeSetComposition',
                                           { text, selectionStart: text.length, selectionEnd: text.length });
    // A phone's keyboard shows what was typed, then rewrites it as the word it guesses.
    for (const [text, shown] of [['d', 'd'], ['dd', 'dd'], ['ddd', 'ddd'], ['did', 'ddd'], ['di', 'ddd'],
                                 ['didn', 'dddn'], ['didné', 'dddné']]) {
      await compose(text);
      await waitForText(page, new RegExp(`^${shown}\\s*$`, 'm'));
    }
    await session.send('Input.insertText', { text: 'didné' });  // committed: nothing more
    await page.keyboard.type('x');
    await waitForText(page, /^dddnéx\s*$/m);
    const taken = await page.evaluate((start) => window.kcPage.probes.taken.slice(start), from);
    assert.deepEqual(taken.map(([code]) => code), [100, 100, 100, 110, 130, 120], 'no Backspace, no letter rewritten');
    await context.close();
  });
});

describe('the sound', () => {
  test('the audio context is suspended when no tone is queued and while the page is hidden', async () => {
    const context = await env.browser.newContext();
    // Headless Chromium shows every tab as visible and its protocol cannot hide one, so the
    // test makes the page's visibility its own to set, and the page is told as a browser
    // tells it.
    await context.addInitScript(() => {
      let hidden = false;
      Object.defineProperty(Document.prototype, 'hidden', { configurable: true, get: () => hidden });
      Object.defineProperty(Document.prototype, 'visibilityState', {
        configurable: true, get: () => (hidden ? 'hidden' : 'visible'),
      });
      window.setHidden = (value) => {
        hidden = value;
        document.dispatchEvent(new Event('visibilitychange'));
      };
      window.started = 0;
      const start = AudioScheduledSourceNode.prototype.start;
      AudioScheduledSourceNode.prototype.start = function counted(...args) {
        ++window.started;
        return start.apply(this, args);
      };
    });
    const page = await openGame(context, env.server.url);
    const state = () => page.evaluate(() => window.kcPage.speaker.context.state);
    const stateBecomes = (want) => page.waitForFunction(
      (w) => window.kcPage.speaker.context.state === w, want, { timeout: 15000 });
    await waitForText(page, TITLE_PROMPT, TITLE_TIMEOUT_MS);
    // The title's tunes have played: nothing is queued, so the context stops.
    await stateBecomes('suspended');
    await page.keyboard.press('Space');
    await waitForText(page, MENU_PROMPT);
    // A refused number beeps: the context runs again and the beep is played.
    const tunes = await page.evaluate(() => window.started);
    await page.keyboard.type('99 ');
    await waitForText(page, 'YOU MUST ENTER A NUMBER FROM 1 TO 17');
    await page.waitForFunction((count) => window.started > count, tunes);
    assert.equal(await state(), 'running');

    // Hidden: suspended at once, and a beep is asked for but not played.
    await page.evaluate(() => window.setHidden(true));
    await stateBecomes('suspended');
    const played = await page.evaluate(() => window.started);
    const asked = await page.evaluate(() => window.kcPage.speaker.requests.length);
    await page.keyboard.type('99 ');
    await page.waitForFunction((count) => window.kcPage.speaker.requests.length > count, asked);
    assert.equal(await page.evaluate(() => window.started), played);
    assert.equal(await state(), 'suspended');
    // Shown again: the next beep wakes it.
    await page.evaluate(() => window.setHidden(false));
    await page.keyboard.type('99 ');
    await page.waitForFunction((count) => window.started > count, played);
    await stateBecomes('running');
    await context.close();
  });
});

describe('offline and installable', () => {
  test('after one visit the page reloads and plays with the server gone', async () => {
    const server = await serve();
    const context = await env.browser.newContext();
    const page = await context.newPage();
    await page.goto(server.url);
    await gateSays(page, GATE_KEY);
    // The offline worker has stored the page's files and serves this page.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
    await server.close();
    await page.reload();
    await gateSays(page, GATE_KEY);
    await page.keyboard.press('Enter');
    await waitForText(page, TITLE_PROMPT, TITLE_TIMEOUT_MS);
    await context.close();
  });

  test('the manifest names the game, stands alone on black, and has icons drawn from its font', async () => {
    const context = await env.browser.newContext();
    const page = await context.newPage();
    await page.goto(env.server.url);
    await gateSays(page, GATE_KEY);
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      return (await fetch(link.href)).json();
    });
    assert.equal(manifest.name, 'Keycascade');
    assert.equal(manifest.short_name, 'Keycascade');
    assert.equal(manifest.display, 'standalone');
    assert.equal(manifest.background_color, '#000000');
    assert.equal(new URL(manifest.id, new URL(manifest.start_url, page.url())).href, page.url());
    assert.deepEqual(manifest.icons.map((icon) => [icon.sizes, icon.type, icon.purpose]),
                     [['192x192', 'image/png', 'any'], ['512x512', 'image/png', 'any'],
                      ['512x512', 'image/png', 'maskable']]);
    for (const icon of manifest.icons) {
      const picture = await page.evaluate(async (src) => {
        const image = new Image();
        image.src = src;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = image.naturalWidth;
        canvas.height = image.naturalHeight;
        const context2d = canvas.getContext('2d');
        context2d.drawImage(image, 0, 0);
        const { data } = context2d.getImageData(0, 0, canvas.width, canvas.height);
        const colours = new Set();
        let reach = 0;  // the farthest lit pixel from the middle, as a share of the size
        for (let i = 0; i < data.length; i += 4) {
          colours.add(`${data[i]},${data[i + 1]},${data[i + 2]}`);
          if (data[i] === 0) continue;
          const x = (i / 4) % canvas.width + 0.5 - canvas.width / 2;
          const y = Math.floor(i / 4 / canvas.width) + 0.5 - canvas.height / 2;
          reach = Math.max(reach, Math.hypot(x, y) / canvas.width);
        }
        return { size: `${image.naturalWidth}x${image.naturalHeight}`, colours: [...colours].sort(), reach };
      }, icon.src);
      assert.equal(picture.size, icon.sizes);
      // The font's grey on the screen's black, and nothing between: whole glyph pixels.
      assert.deepEqual(picture.colours, ['0,0,0', '170,170,170'], icon.src);
      // A maskable icon may be cut to a circle of 40 % of its size around the middle.
      if (icon.purpose === 'maskable') assert.ok(picture.reach <= 0.4, `${icon.src} reaches ${picture.reach}`);
    }
    await context.close();
  });
});

describe('the page itself', () => {
  test('opened as a file, it says in a sentence how to serve it', async () => {
    const context = await env.browser.newContext();
    const page = await context.newPage();
    await page.goto(pathToFileURL(join(webRoot, 'index.html')).href);
    await page.waitForFunction(() => /must be served/.test(document.getElementById('gate').textContent));
    assert.match(await page.textContent('#gate'), /^This page must be served, not opened as a file: run scripts\/serve-web\.sh .*\.$/);
    await context.close();
  });

  test('a screen that fills the window points below it to the help, while the game waits to start', async () => {
    const context = await env.browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await context.newPage();
    await page.goto(env.server.url);
    await gateSays(page, GATE_KEY);
    await page.waitForSelector('#to-help', { state: 'visible' });
    await page.click('#to-help');
    await page.waitForFunction(() => document.getElementById('panel').getBoundingClientRect().top < innerHeight);
    await page.waitForSelector('#to-help', { state: 'hidden' });
    assert.equal(await page.evaluate(() => window.kcPage.running), false, 'the click did not start the game');
    // Back at the screen, the game started: the link stays away.
    await page.evaluate(() => scrollTo(0, 0));
    await page.click('#display');
    await page.waitForFunction(() => window.kcPage.running);
    await waitForText(page, 'KEYCASCADE', TITLE_TIMEOUT_MS);
    assert.equal(await page.isVisible('#to-help'), false);
    await context.close();
  });

  test('printed, it is the help, dark on white, on one page', async () => {
    const context = await env.browser.newContext();
    const page = await context.newPage();
    await page.goto(env.server.url);
    await gateSays(page, GATE_KEY);
    await page.emulateMedia({ media: 'print' });
    const printed = await page.evaluate(() => ({
      screen: document.getElementById('stage').getBoundingClientRect().height,
      help: document.getElementById('help').getBoundingClientRect().height,
      text: getComputedStyle(document.getElementById('help')).color,
      paper: getComputedStyle(document.body).backgroundColor,
    }));
    assert.equal(printed.screen, 0, 'no screen on paper');
    assert.ok(printed.help > 0);
    assert.deepEqual([printed.text, printed.paper], ['rgb(0, 0, 0)', 'rgb(255, 255, 255)']);
    const pdf = (await page.pdf()).toString('latin1');
    assert.equal(pdf.match(/\/Type\s*\/Page[^s]/g).length, 1, 'one page');
    await context.close();
  });

  test('a high-contrast mode keeps the screen black', async () => {
    const context = await env.browser.newContext({ forcedColors: 'active', colorScheme: 'light' });
    const page = await context.newPage();
    await page.goto(env.server.url);
    await gateSays(page, GATE_KEY);
    const colours = await page.evaluate(() => ['display', 'gate', 'cursor'].map((id) => {
      const style = getComputedStyle(document.getElementById(id));
      return [id, style.backgroundColor];
    }));
    assert.deepEqual(colours, [['display', 'rgb(0, 0, 0)'], ['gate', 'rgb(0, 0, 0)'], ['cursor', 'rgb(170, 170, 170)']]);
    // The page around it follows the mode.
    assert.notEqual(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), 'rgb(0, 0, 0)');
    await context.close();
  });
});

describe('the page\'s own buttons', () => {
  test('Load asks first: kept, nothing is chosen; agreed, the chosen table replaces the stored one', async () => {
    const context = await env.browser.newContext();
    const page = await context.newPage();
    await page.goto(env.server.url);
    await gateSays(page, GATE_KEY);
    const stored = () => page.evaluate(async () => String.fromCharCode(...(await window.kcPage.table.stored())));
    const before = await stored();
    let chooserOpened = false;
    page.on('filechooser', () => { chooserOpened = true; });
    await page.click('#load-table');
    assert.equal(await page.isVisible('#load-confirm'), true);
    await page.click('#load-confirm-no');
    assert.equal(await page.isVisible('#load-confirm'), false);
    assert.equal(chooserOpened, false);
    assert.equal(await stored(), before);

    // From the keyboard at the gate: Tab to the buttons, Tab to Load, Enter, the question,
    // then yes. None of those keys starts the game.
    const brought = tableBytes([['Kim', 3, 120, 25]]);
    await page.focus('#key-catcher');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'download-table');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'load-table');
    await page.keyboard.press('Enter');
    assert.equal(await page.isVisible('#load-confirm'), true);
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#load-confirm-yes')]);
    await chooser.setFiles({ name: 'SCORE.DTA', mimeType: 'application/octet-stream', buffer: Buffer.from(brought, 'latin1') });
    await page.waitForFunction(async (want) => String.fromCharCode(...(await window.kcPage.table.stored())) === want,
                               brought, { timeout: 15000 });
    assert.equal(await page.evaluate(() => window.kcPage.running), false);
    assert.equal(await page.textContent('#gate'), GATE_KEY);
    await context.close();
  });

  test('after the game ends, Play again starts it again', async () => {
    const context = await env.browser.newContext();
    const page = await openGame(context, env.server.url);
    await waitForText(page, TITLE_PROMPT, TITLE_TIMEOUT_MS);
    await page.keyboard.press('Space');
    await waitForText(page, MENU_PROMPT);
    await page.keyboard.type('17 ');
    await page.waitForFunction(() => !window.kcPage.running);
    await page.click('#play-again');
    await page.waitForFunction(() => window.kcPage.running);
    assert.equal(await page.isVisible('#gate'), false);
    assert.equal(await page.isVisible('#play-again'), false);
    await waitForText(page, TITLE_PROMPT, TITLE_TIMEOUT_MS);
    await page.keyboard.press('Space');
    await waitForText(page, MENU_PROMPT);
    await context.close();
  });
});

describe('the text copy', () => {
  test('is a polite live region that follows a still screen, not each step of a round', async () => {
    const context = await env.browser.newContext();
    const page = await openGame(context, env.server.url);
    assert.equal(await page.getAttribute('#screen-text', 'aria-live'), 'polite');
    await waitForText(page, TITLE_PROMPT, TITLE_TIMEOUT_MS);
    const copy = () => page.$$eval('#screen-text .row', (rows) => rows.map((row) => row.textContent));
    // Once the screen stands still, the copy is the screen.
    await page.waitForFunction(() => {
      const rows = [...document.querySelectorAll('#screen-text .row')].map((row) => row.textContent);
      return rows.join('\n') === window.kcPage.screen.text().join('\n');
    });
    assert.deepEqual(await copy(), await screenRows(page));

    // A letter round moves every frame: over fifty frames the copy is left alone (a reader
    // would otherwise be told of every step), and it shows the results once they stand.
    await startLevelOne(page, 'Pat', 'a');
    await waitForText(page, LETTER_INTRO_PROMPT);
    await page.keyboard.type('f');
    await waitForText(page, 'Your score is 0');
    const changes = await page.evaluate(async () => {
      let count = 0;
      const observer = new MutationObserver((records) => { count += records.length; });
      observer.observe(document.getElementById('screen-text'), { subtree: true, childList: true, characterData: true });
      const from = window.kcPage.screen.frames;
      await new Promise((done) => {
        const look = () => (window.kcPage.screen.frames >= from + 50 ? done() : setTimeout(look, 20));
        look();
      });
      observer.disconnect();
      return count;
    });
    assert.ok(changes <= 2, `${changes} changes to the copy in fifty frames`);
    await page.keyboard.press('F1');
    await page.waitForFunction(() => [...document.querySelectorAll('#screen-text .row')]
      .some((row) => row.textContent.startsWith('You scored')));
    await context.close();
  });
});
