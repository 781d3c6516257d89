// The page while a game is in play, in Debian's Chromium: the screen stays in view whatever
// scrolls, Alt+P reaches the buttons from a round, leaving asks first only while a level is
// under way, the screen is sharp on large monitors, the Caps Lock notice shows beside it, the
// sound switch, ESC kept in full screen, and axe-core's checks at the gate, the menu and in
// a round.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { describe, test } from 'node:test';

import { inView, settled, where } from './boxes.mjs';
import { devices, openGame, waitForText } from './harness.mjs';
import { servedPageAndBrowser } from './suite.mjs';
import { MENU_PROMPT, TITLE_PROMPT, TITLE_TIMEOUT_MS, toLetterRound } from './player.mjs';

const env = servedPageAndBrowser();
const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

const GATE_KEY = 'Press a key to start';

function gateSays(page, text) {
  return page.waitForFunction((want) => document.getElementById('gate')?.textContent === want, text);
}

// axe-core's serious and critical faults on the page as it is now.
async function seriousFaults(page) {
  await page.addScriptTag({ path: axePath });
  const results = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  return results.violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

function keysTaken(page) {
  return page.evaluate(() => window.kcPage.probes.taken.length);
}

describe('in a round', () => {
  test('the screen stays in view, Alt+P reaches the buttons, and leaving asks first', async () => {
    const context = await env.browser.newContext({ viewport: { width: 1366, height: 657 } });
    const page = await openGame(context, env.server.url);
    await toLetterRound(page);
    const before = await where(page, '#screen');
    assert.ok(inView(before), JSON.stringify(before));
    // The panel beside the screen is taller than the window: it scrolls, the page does not.
    const panel = await page.$eval('#panel', (p) => ({ scroll: p.scrollHeight, client: p.clientHeight }));
    assert.ok(panel.scroll > panel.client, JSON.stringify(panel));

    // The wheel and a touchpad's flick over the screen, and the keys that scroll a page.
    await page.mouse.move(before.left + before.width / 2, before.top + before.height / 2);
    for (const [dx, dy] of [[0, 600], [0, 2000], [400, 0]]) await page.mouse.wheel(dx, dy);
    for (const key of ['PageDown', 'End', 'Space', 'ArrowDown']) await page.keyboard.press(key);
    await settled(page);
    assert.deepEqual(await where(page, '#screen'), before, 'the screen stayed where it was');

    // Alt+P: the first of the page's buttons, no key to the game, the screen unmoved; the
    // panel's own wheel scrolls the panel alone.
    const taken = await keysTaken(page);
    await page.keyboard.press('Alt+P');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'download-table');
    await page.waitForSelector('#focus-sign', { state: 'visible' });
    assert.match(await page.innerText('#focus-sign'), /The round goes on while you are away/);
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'load-table');
    const panelBox = await where(page, '#panel');
    await page.mouse.move(panelBox.left + 50, panelBox.top + 50);
    await page.mouse.wheel(0, 400);
    await page.waitForFunction(() => document.getElementById('panel').scrollTop > 0);
    await settled(page);
    assert.deepEqual(await where(page, '#screen'), before);
    assert.equal(await keysTaken(page), taken, 'Alt+P and Tab were not the game\'s');

    // A window with the panel below the screen: the buttons open over it, the screen unmoved.
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.keyboard.press('Escape');
    await page.waitForSelector('#focus-sign', { state: 'hidden' });
    const below = await where(page, '#screen');
    assert.ok(inView(below), JSON.stringify(below));
    assert.ok(!inView(await where(page, '#download-table')), 'the buttons are below the screen');
    await page.keyboard.press('Alt+P');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'download-table');
    await settled(page);
    assert.ok(inView(await where(page, '#download-table')), 'the buttons are over the screen');
    assert.deepEqual(await where(page, '#screen'), below);
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'key-catcher');
    // With the mouse: moved, it shows the way there for a moment (gone once the mouse has
    // been still a while).
    await page.waitForSelector('#to-help', { state: 'hidden' });
    await page.mouse.move(100, 100);
    await page.mouse.move(120, 110);
    await page.click('#to-help');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'download-table');
    assert.deepEqual(await where(page, '#screen'), below);
    await page.keyboard.press('Escape');
    assert.equal(await keysTaken(page), taken);
    assert.deepEqual(await seriousFaults(page), [], 'in a round');

    // Closing the tab in the round asks first.
    const dialogs = [];
    page.on('dialog', (dialog) => {
      dialogs.push(dialog.type());
      dialog.dismiss();
    });
    await page.close({ runBeforeUnload: true });
    await new Promise((done) => {
      const look = () => (dialogs.length > 0 ? done() : setTimeout(look, 20));
      look();
    });
    assert.deepEqual(dialogs, ['beforeunload']);
    assert.equal(page.isClosed(), false, 'the player chose to stay');
    await context.close();
  });
});

describe('on a phone on its side', () => {
  test('the link opens the panel tucked away below the screen, and its buttons take a tap', async () => {
    const { defaultBrowserType, ...phone } = devices['Pixel 7 landscape'];
    const context = await env.browser.newContext(phone);
    const page = await context.newPage();
    await page.goto(env.server.url);
    await gateSays(page, 'Tap to start');
    await page.tap('#display');
    await waitForText(page, TITLE_PROMPT, TITLE_TIMEOUT_MS);
    const screen = await where(page, '#screen');
    assert.ok(!inView(await where(page, '#sound-switch')), 'the panel is out of view');
    // No Alt+P on a touch screen: the link shows all along.
    await page.tap('#to-help');
    await settled(page);
    // Open over the screen, its first button in view; the rest is a scroll of the panel away.
    assert.ok(inView(await where(page, '#download-table')), 'the panel is open over the screen');
    await page.tap('#sound-switch');
    assert.equal(await page.textContent('#sound-switch'), 'Sound: off');
    assert.deepEqual(await where(page, '#screen'), screen);
    await context.close();
  });
});

describe('between levels', () => {
  test('axe-core finds no serious fault at the gate or the menu, and leaving the menu asks nothing', async () => {
    const context = await env.browser.newContext({ viewport: { width: 1366, height: 657 } });
    const page = await context.newPage();
    await page.goto(env.server.url);
    await gateSays(page, GATE_KEY);
    assert.deepEqual(await seriousFaults(page), [], 'at the gate');
    await page.keyboard.press('Enter');
    await waitForText(page, TITLE_PROMPT, TITLE_TIMEOUT_MS);
    await page.keyboard.press('Space');
    await waitForText(page, MENU_PROMPT);
    assert.deepEqual(await seriousFaults(page), [], 'at the menu');
    // The sign at the menu says nothing of a round.
    await page.evaluate(() => document.activeElement.blur());
    await page.waitForSelector('#focus-sign', { state: 'visible' });
    assert.doesNotMatch(await page.innerText('#focus-sign'), /round/);
    const dialogs = [];
    page.on('dialog', (dialog) => {
      dialogs.push(dialog.type());
      dialog.accept();
    });
    const closed = new Promise((done) => page.once('close', done));
    await page.close({ runBeforeUnload: true });
    await closed;
    assert.deepEqual(dialogs, []);
    await context.close();
  });
});

describe('on a large monitor and a laptop', () => {
  test('the screen is a whole multiple of its pixels on a large monitor; the Caps Lock notice shows below it there, over its foot on a laptop', async () => {
    const cases = [
      // viewport, screen pixels per pixel of the game's (none: filled), the notice below
      [{ width: 1920, height: 1080 }, 2, true],
      [{ width: 2560, height: 1440 }, 3, true],
      [{ width: 1366, height: 657 }, null, false],
    ];
    for (const [viewport, multiple, below] of cases) {
      const context = await env.browser.newContext({ viewport });
      const page = await context.newPage();
      await page.goto(env.server.url);
      await gateSays(page, GATE_KEY);
      const screen = await where(page, '#screen');
      const size = `${viewport.width}x${viewport.height}`;
      if (multiple) {
        const canvas = await page.$eval('#screen', (c) => [c.width, c.height, getComputedStyle(c).imageRendering]);
        assert.deepEqual([screen.width, screen.height], [640 * multiple, 400 * multiple], size);
        assert.deepEqual(canvas, [640 * multiple, 400 * multiple, 'pixelated'], size);
      }
      // Chromium's input emulation has no Caps Lock state: the event carries it.
      await page.evaluate(() => document.getElementById('key-catcher').dispatchEvent(
        new KeyboardEvent('keyup', { key: 'CapsLock', bubbles: true, modifierCapsLock: true })));
      const notice = await where(page, '#caps-notice');
      assert.ok(inView(notice), `${size}: ${JSON.stringify(notice)}`);
      assert.ok(notice.left >= screen.left && notice.right <= screen.right, `${size}: within the screen's width`);
      if (below) {
        // Just below the screen's last row: none of the game's text is covered.
        assert.ok(notice.top >= screen.bottom && notice.top <= screen.bottom + 16, `${size}: just below the screen`);
      } else {
        assert.ok(notice.top >= screen.top && notice.bottom <= screen.bottom + 0.5, `${size}: over the screen`);
      }
      await context.close();
    }
  });
});

describe('the page\'s switches', () => {
  test('sound off stops every tone, schedules none, and is remembered across a reload', async () => {
    // The panel beside the screen, its buttons in view.
    const context = await env.browser.newContext({ viewport: { width: 1366, height: 657 } });
    // Every oscillator's start and its latest stop, in audio time.
    await context.addInitScript(() => {
      window.tones = [];
      const { start, stop } = OscillatorNode.prototype;
      OscillatorNode.prototype.start = function started(when = 0) {
        this.tone = { start: when, stop: Infinity };
        window.tones.push(this.tone);
        return start.call(this, when);
      };
      OscillatorNode.prototype.stop = function stopped(when = 0) {
        this.tone.stop = when;
        return stop.call(this, when);
      };
    });
    const page = await openGame(context, env.server.url);
    // The title's tune: switched off while tones are still to come.
    await page.waitForFunction(() => window.tones.some((t) => t.stop > window.kcPage.speaker.context.currentTime + 0.3));
    await page.click('#sound-switch');
    const now = await page.evaluate(() => window.kcPage.speaker.context.currentTime);
    const late = await page.evaluate((at) => window.tones.filter((t) => t.stop > at + 0.05), now);
    assert.deepEqual(late, [], 'every tone stopped at once');
    assert.equal(await page.textContent('#sound-switch'), 'Sound: off');
    const count = await page.evaluate(() => window.tones.length);
    await page.click('#display');
    await waitForText(page, TITLE_PROMPT, TITLE_TIMEOUT_MS);
    await page.keyboard.press('Space');
    await waitForText(page, MENU_PROMPT);
    const asked = await page.evaluate(() => window.kcPage.speaker.requests.length);
    await page.keyboard.type('99 ');
    await waitForText(page, 'YOU MUST ENTER A NUMBER FROM 1 TO 17');
    await page.waitForFunction((n) => window.kcPage.speaker.requests.length > n, asked);
    assert.equal(await page.evaluate(() => window.tones.length), count, 'the beep was not scheduled');

    await page.reload();
    await gateSays(page, GATE_KEY);
    assert.equal(await page.textContent('#sound-switch'), 'Sound: off');
    assert.equal(await page.getAttribute('#sound-switch', 'aria-pressed'), 'false');
    await page.keyboard.press('Enter');
    await waitForText(page, TITLE_PROMPT, TITLE_TIMEOUT_MS);
    assert.ok(await page.evaluate(() => window.kcPage.speaker.requests.length > 0), 'the title asked for its tune');
    assert.deepEqual(await page.evaluate(() => window.tones), [], 'and none was scheduled');
    // On again: the next beep plays.
    await page.click('#sound-switch');
    assert.equal(await page.textContent('#sound-switch'), 'Sound: on');
    await page.click('#display');
    await page.keyboard.press('Space');
    await waitForText(page, MENU_PROMPT);
    await page.keyboard.type('99 ');
    await page.waitForFunction(() => window.tones.length > 0);
    await context.close();
  });

  test('full screen holds ESC for the game where the browser lets a page, and the help says how to leave', async () => {
    const context = await env.browser.newContext();
    await context.addInitScript(() => {
      window.locked = [];
      if (!navigator.keyboard) return;
      navigator.keyboard.lock = async (keys) => { window.locked.push(keys); };
      navigator.keyboard.unlock = () => { window.locked.push(null); };
    });
    const page = await context.newPage();
    await page.goto(env.server.url);
    await gateSays(page, GATE_KEY);
    assert.equal(await page.isVisible('#full-screen-esc-kept'), true);
    assert.equal(await page.isVisible('#full-screen-esc-lost'), false);
    await page.click('#full-screen');
    await page.waitForFunction(() => window.locked.length === 1);
    assert.deepEqual(await page.evaluate(() => window.locked), [['Escape']]);
    await page.click('#full-screen');
    await page.waitForFunction(() => window.locked.length === 2);
    assert.equal(await page.evaluate(() => document.fullscreenElement), null);

    // A browser without the lock: the help says ESC is the browser's there.
    const bare = await context.newPage();
    await bare.addInitScript(() => { delete Navigator.prototype.keyboard; });
    await bare.goto(env.server.url);
    await gateSays(bare, GATE_KEY);
    assert.equal(await bare.isVisible('#full-screen-esc-lost'), true);
    assert.match(await bare.innerText('#full-screen-help'), /keeps ESC for itself: it leaves full screen/);
    await context.close();
  });
});
