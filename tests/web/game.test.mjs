// The browser build played as a player plays it, in Debian's Chromium: the start gate, the
// title, a level of rounds to the top-ten table, the table kept across a reload and shared by
// two tabs, the keys the game receives, and the tones Web Audio is asked for.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { openGame, screenRows, screenText, waitForText } from './harness.mjs';
import { servedPageAndBrowser } from './suite.mjs';
import {
  PLAY_AGAIN, TABLE_CONTINUE, TITLE_PROMPT, TITLE_TIMEOUT_MS, LETTER_INTRO_PROMPT,
  WORD_INTRO_PROMPT, numberForm, playLetters, playOneWord, quickLevelToPlayAgain, row,
  startLevelOne, storedTable, tableBytes, tableLine,
} from './player.mjs';

const env = servedPageAndBrowser();

// A key of a keyboard layout other than the US one, which Playwright's own keyboard knows
// only as inserted text: sent as Chromium receives it from such a keyboard.
async function pressForeignKey(page, character) {
  const session = await page.context().newCDPSession(page);
  const event = { key: character, text: character, unmodifiedText: character };
  await session.send('Input.dispatchKeyEvent', { type: 'keyDown', ...event });
  await session.send('Input.dispatchKeyEvent', { type: 'keyUp', key: character });
  await session.detach();
}

// Words per minute from the typed characters: x 0.444, halves rounded up.
function wordsPerMinute(typed) {
  return Math.floor((typed * 444 + 500) / 1000);
}

describe('a level played in the page', () => {
  test('is recorded in the table, which is still there after a reload', async () => {
    const context = await env.browser.newContext();
    const page = await context.newPage();
    await page.goto(env.server.url);
    // Nothing runs before the player's first key: the gate asks for it.
    await page.waitForFunction(() => document.getElementById('gate').textContent === 'Press a key to start');
    assert.match(await screenText(page), /^\s*$/);
    await page.keyboard.press('Enter');
    // The title in 40 columns, then its prompt.
    await waitForText(page, 'KEYCASCADE', TITLE_TIMEOUT_MS);
    assert.equal((await screenRows(page))[0].length, 40);
    await startLevelOne(page, 'Ace', 'a');
    await waitForText(page, LETTER_INTRO_PROMPT);
    assert.equal((await screenRows(page))[0].length, 80);
    // The introduction shows the block cursor in the gap between its bars, blinking.
    const cursor = await page.$eval('#cursor', (element) => ({
      display: element.style.display, height: element.style.height,
    }));
    assert.deepEqual(cursor, { display: 'block', height: '4%' });
    for (const seen of ['hidden', 'visible', 'hidden']) {
      await page.waitForFunction((want) => getComputedStyle(document.getElementById('cursor')).visibility === want,
                                 seen, { timeout: 5000 });
    }
    await page.keyboard.type('f');
    const letters = await playLetters(page, 'Ace', 3);
    assert.ok(letters.hits >= 2, `typed ${letters.keysTyped} characters`);
    assert.equal(letters.score, 2 * letters.hits);

    await page.keyboard.press('F1');
    await waitForText(page, `You scored${numberForm(letters.score)}and the maximum you have ` +
                            `obtained on this level is${numberForm(letters.score)}.`);
    await page.keyboard.press('Enter');
    await waitForText(page, WORD_INTRO_PROMPT);
    await page.keyboard.type('f');
    const word = await playOneWord(page);
    assert.equal(word.score, letters.score + 10);
    await page.keyboard.press('F1');
    const wpm = wordsPerMinute(word.typed);
    await waitForText(page, `  You typed at${numberForm(wpm)} words per minute.`);
    await page.keyboard.press('Enter');
    await waitForText(page, PLAY_AGAIN);
    await page.keyboard.type('N');
    await waitForText(page, TABLE_CONTINUE);
    assert.equal(await row(page, 5), `${' '.repeat(28)}THE TOP TEN SCORES`);
    assert.equal(await row(page, 11), tableLine('Ace', 1, word.score, wpm, true));
    for (let r = 12; r <= 20; ++r) assert.equal(await row(page, r), tableLine('', 0, 0, 0, false));
    // The table is kept in the browser with the bytes the terminal game writes.
    const expected = tableBytes([['Ace', 1, word.score, wpm]]);
    await page.waitForFunction(async (want) => {
      const bytes = await window.kcPage.table.stored();
      return String.fromCharCode(...bytes) === want;
    }, expected, { timeout: 15000 });

    // After a reload the table is still the one played into: a second player joins it.
    await page.reload();
    await page.waitForFunction(() => document.getElementById('gate').textContent === 'Press a key to start');
    assert.equal(await storedTable(page), expected);
    await page.keyboard.press('Enter');
    await quickLevelToPlayAgain(page, 'Bea');
    await page.keyboard.type('N');
    await waitForText(page, TABLE_CONTINUE);
    assert.equal(await row(page, 11), tableLine('Ace', 1, word.score, wpm, false));
    assert.equal(await row(page, 12), tableLine('Bea', 1, 0, 0, true));
    await context.close();
  });

  test('two tabs finishing at the same moment both keep their results', async () => {
    const context = await env.browser.newContext();
    const [first, second] = [await openGame(context, env.server.url), await openGame(context, env.server.url)];
    await Promise.all([quickLevelToPlayAgain(first, 'Ann'), quickLevelToPlayAgain(second, 'Bob')]);
    // A third tab holds the table's lock while both finish, so that both are surely inside
    // their read-place-write at once; then it lets go.
    const holder = await context.newPage();
    await holder.goto(`${env.server.url}page.css`);  // the same origin, without a game
    await holder.evaluate(() => {
      window.letGo = null;
      return new Promise((held) => {
        navigator.locks.request('keycascade-score-table', () => new Promise((release) => {
          window.letGo = release;
          held();
        }));
      });
    });
    await Promise.all([first.keyboard.type('N'), second.keyboard.type('N')]);
    // Both games wait for the table.
    await holder.waitForFunction(async () => (await navigator.locks.query()).pending.length === 2,
                                 null, { timeout: 15000 });
    await holder.evaluate(() => window.letGo());
    await Promise.all([waitForText(first, TABLE_CONTINUE), waitForText(second, TABLE_CONTINUE)]);
    // Both results are in the table, whichever came first.
    await first.waitForFunction(async () => {
      const text = String.fromCharCode(...(await window.kcPage.table.stored()));
      return text.includes('"Ann"') && text.includes('"Bob"');
    }, null, { timeout: 15000 });
    const stored = await storedTable(first);
    assert.match(stored, /^"(Ann|Bob)",1,0,0\r\n"(Ann|Bob)",1,0,0\r\n("",0,0,0\r\n){8}\x1a$/);
    await context.close();
  });
});

describe('the keys', () => {
  test('reach the game as the PC codes, and the browser does not act on them', async () => {
    const context = await env.browser.newContext();
    const page = await openGame(context, env.server.url);
    await waitForText(page, TITLE_PROMPT, TITLE_TIMEOUT_MS);
    // What the browser would do with each key, were it not prevented.
    await page.evaluate(() => {
      window.unprevented = [];
      window.addEventListener('keydown', (event) => {
        const modifier = ['Shift', 'Control', 'Alt', 'Meta'].includes(event.key);
        if (!event.defaultPrevented && !modifier) window.unprevented.push(event.key);
      });
    });
    const cases = [
      ['F1', [0, 59]], ['F2', [0, 60]], ['F5', [0, 63]], ['F10', [0, 68]],
      ['Escape', [27, 0]], ['Backspace', [8, 0]], ['Tab', [9, 0]], ['Enter', [13, 0]],
      ['ArrowUp', [0, 72]], ['ArrowLeft', [0, 75]], ['Home', [0, 71]], ['Delete', [0, 83]],
      ['Control+a', [1, 0]], ['Control+z', [26, 0]], ['Shift+Tab', [0, 15]],
    ];
    const before = await page.evaluate(() => window.kcPage.probes.taken.length);
    for (const [key] of cases) await page.keyboard.press(key);
    // Characters of the PC set's upper half, as a keyboard of another layout sends them.
    for (const character of ['é', 'Ç', '£']) await pressForeignKey(page, character);
    const wanted = [...cases.map(([, code]) => code), [130, 0], [128, 0], [156, 0]];
    await page.waitForFunction((count) => window.kcPage.probes.taken.length >= count,
                               before + wanted.length, { timeout: 15000 });
    const taken = await page.evaluate((from) => window.kcPage.probes.taken.slice(from), before);
    assert.deepEqual(taken, wanted);
    assert.deepEqual(await page.evaluate(() => window.unprevented), []);
    // F5 did not reload: the same game still shows its prompt.
    assert.equal(await row(page, 24), TITLE_PROMPT);

    // In the name entry an é is shown as typed and Backspace takes it back.
    await page.keyboard.press('Space');
    await waitForText(page, 'Enter the number of your choice');
    await page.keyboard.type('1 ');
    await waitForText(page, 'Type in your (first or last) name');
    await page.keyboard.type('Zo');
    await pressForeignKey(page, 'é');
    await waitForText(page, /^Zoé\s*$/m);
    await page.keyboard.press('Backspace');
    await waitForText(page, /^Zo\s*$/m);
    // Text an input method or an on-screen keyboard inserts, with no key event of its own.
    await page.keyboard.insertText('éà');
    await waitForText(page, /^Zoéà\s*$/m);
    await context.close();
  });
});

describe('the sound', () => {
  test('the title tunes and a beep reach Web Audio as the queue gave them', async () => {
    const context = await env.browser.newContext();
    // Every oscillator the page starts, with its frequency and its times on the audio clock.
    await context.addInitScript(() => {
      window.oscillators = [];
      const create = AudioContext.prototype.createOscillator;
      AudioContext.prototype.createOscillator = function createSpied() {
        const oscillator = create.call(this);
        const entry = { type: null, frequency: null, start: null, stop: null };
        window.oscillators.push(entry);
        const start = oscillator.start.bind(oscillator);
        const stop = oscillator.stop.bind(oscillator);
        oscillator.start = (when) => {
          entry.type = oscillator.type;
          entry.frequency = oscillator.frequency.value;
          entry.start = when;
          start(when);
        };
        oscillator.stop = (when) => {
          entry.stop = when;
          stop(when);
        };
        return oscillator;
      };
    });
    const page = await openGame(context, env.server.url);
    await waitForText(page, TITLE_PROMPT, TITLE_TIMEOUT_MS);
    const { oscillators, requests } = await page.evaluate(() => ({
      oscillators: window.oscillators,
      requests: window.kcPage.speaker.requests,
    }));
    // "ABC BCA FGE GFE ABC" then "FGGF": each note 436 ms and a 62 ms silence after it.
    const notes = { A: 1760, B: 1976, C: 1047, E: 1319, F: 1397, G: 1568 };
    const tune = [...'ABCBCAFGEGFEABCFGGF'].map((letter) => notes[letter]);
    assert.deepEqual(oscillators.map((o) => o.frequency), tune);
    assert.ok(oscillators.every((o) => o.type === 'square'));
    for (const o of oscillators) assert.ok(Math.abs(o.stop - o.start - 0.436) < 1e-6, JSON.stringify(o));
    // Each tone starts when the queue said, relative to the first: notes 498 ms apart.
    const tones = requests.filter((r) => r.frequencyHz > 0);
    assert.deepEqual(tones.map((r) => r.frequencyHz), tune);
    for (let i = 1; i < oscillators.length; ++i) {
      const queued = (tones[i].startMs - tones[0].startMs) / 1000;
      assert.ok(Math.abs(queued - 0.498 * i) < 0.002, `tone ${i} queued at ${queued}`);
      const played = oscillators[i].start - oscillators[0].start;
      assert.ok(Math.abs(played - queued) < 0.005, `tone ${i} played at ${played}, queued ${queued}`);
    }

    // A number the level menu refuses beeps: 800 Hz for 220 ms, from the moment queued.
    await page.keyboard.press('Space');
    await waitForText(page, 'Enter the number of your choice');
    await page.keyboard.type('99 ');
    await waitForText(page, 'YOU MUST ENTER A NUMBER FROM 1 TO 17');
    await page.waitForFunction((count) => window.oscillators.length > count, tune.length);
    const beep = await page.evaluate(() => ({
      oscillator: window.oscillators.at(-1),
      request: window.kcPage.speaker.requests.at(-1),
    }));
    assert.equal(beep.oscillator.frequency, 800);
    assert.ok(Math.abs(beep.oscillator.stop - beep.oscillator.start - 0.22) < 1e-6);
    assert.deepEqual([beep.request.frequencyHz, beep.request.durationMs], [800, 220]);
    await context.close();
  });
});

describe('the screen', () => {
  test('is as large as the window holds, by whole device pixels when they come near it or fill most of a large window', async () => {
    const cases = [
      // viewport, device pixel ratio, shown device pixels per screen pixel, drawn at, smooth
      [{ width: 700, height: 460 }, 1, 1, 1, false],
      [{ width: 1400, height: 900 }, 1, 2, 2, false],
      [{ width: 1366, height: 657 }, 1, 657 / 400, 2, true],  // 1 would be 61 % of it
      [{ width: 1366, height: 657 }, 2, 3, 3, false],  // 3 is 91 % of the 3.3 that fits
      [{ width: 1000, height: 700 }, 2, 3, 3, false],
      [{ width: 1000, height: 700 }, 1.5, 2, 2, false],  // 2 is 85 % of the 2.3 that fit
      [{ width: 1920, height: 1080 }, 1, 2, 2, false],  // 74 % of 2.7
      [{ width: 2560, height: 1440 }, 1, 3, 3, false],  // 83 % of 3.6
      [{ width: 1280, height: 720 }, 1.5, 2, 2, false],  // 1920 x 1080 at 150 %
      [{ width: 1900, height: 1160 }, 1, 2.9, 3, true],  // 2 would be 69 %: filled
      [{ width: 300, height: 200 }, 1, 300 / 640, 1, true],  // smaller than the screen
    ];
    for (const [viewport, deviceScaleFactor, shown, drawn, smooth] of cases) {
      const context = await env.browser.newContext({ viewport, deviceScaleFactor });
      const page = await context.newPage();
      await page.goto(env.server.url);
      await page.waitForFunction(() => document.getElementById('gate').textContent === 'Press a key to start');
      const box = await page.$eval('#screen', (canvas) => {
        const r = canvas.getBoundingClientRect();
        return {
          left: r.left * devicePixelRatio, top: r.top * devicePixelRatio,
          width: r.width * devicePixelRatio, height: r.height * devicePixelRatio,
          canvas: [canvas.width, canvas.height],
          rendering: getComputedStyle(canvas).imageRendering,
          room: [document.documentElement.clientWidth * devicePixelRatio,
                 document.documentElement.clientHeight * devicePixelRatio],
        };
      });
      const where = `${viewport.width}x${viewport.height} at ${deviceScaleFactor}: ${JSON.stringify(box)}`;
      // Layout rounds to a fraction of a CSS pixel; a device pixel either way is the same size.
      assert.ok(Math.abs(box.width - 640 * shown) <= 1, where);
      assert.ok(Math.abs(box.height - 400 * shown) <= 1, where);
      assert.deepEqual(box.canvas, [640 * drawn, 400 * drawn], where);
      assert.equal(box.rendering, smooth ? 'auto' : 'pixelated', where);
      assert.ok(box.left >= 0 && box.top >= 0, where);
      assert.ok(box.left + box.width <= box.room[0] + 0.5 && box.top + box.height <= box.room[1] + 0.5, where);
      await context.close();
    }
  });
});
