// A player at the page: the steps of a game, each waiting for what the screen shows.
import assert from 'node:assert/strict';
import { screenRows, waitForText } from './harness.mjs';

export const TITLE_PROMPT = 'PRESS THE SPACE BAR TO PLAY OR i FOR INSTRUCTIONS';
export const MENU_PROMPT = 'Enter the number of your choice, and then press the space bar.';
export const NAME_PROMPT = 'Type in your (first or last) name and press the space bar.';
export const SKILL_QUESTION = 'Are you a Beginning, Intermediate or Advanced touch typist (B/I/A)?';
export const LETTER_INTRO_PROMPT = "Press `f' to begin.";
export const WORD_INTRO_PROMPT = "Press `f' to begin or `i' for additional instructions.";
export const PLAY_AGAIN = 'Would you like to play again (Y/N)?';
export const TABLE_CONTINUE = 'PRESS THE SPACE BAR TO CONTINUE';

// The title plays for several seconds; a loaded machine gets a wide margin.
export const TITLE_TIMEOUT_MS = 60000;

// Row r (1 to 25) of the screen, trailing blanks aside.
export async function row(page, r) {
  return (await screenRows(page))[r - 1].trimEnd();
}

// The columns [column, column + length) of row r, counted from 1.
export async function cells(page, r, column, length) {
  return (await screenRows(page))[r - 1].slice(column - 1, column - 1 + length);
}

export function numberAfter(text, label) {
  const match = new RegExp(`${label} (-?[0-9]+) `).exec(text);
  return match ? Number(match[1]) : null;
}

// The game's number form: a blank, the digits, a blank.
export function numberForm(value) {
  return ` ${value} `;
}

// From the title's prompt, or with `fromMenu` from the level menu (where the top-ten table
// leads).
export async function startLevelOne(page, name, skill, { fromMenu = false } = {}) {
  if (!fromMenu) {
    await waitForText(page, TITLE_PROMPT, TITLE_TIMEOUT_MS);
    await page.keyboard.press('Space');
  }
  await waitForText(page, MENU_PROMPT);
  await page.keyboard.type('1 ');
  // The name entry and the skill question each discard keys typed before them.
  await waitForText(page, NAME_PROMPT);
  await page.keyboard.type(`${name} `);
  await waitForText(page, SKILL_QUESTION);
  await page.keyboard.type(skill);
}

async function waitUntil(page, predicate, what, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const rows = await screenRows(page);
    if (predicate(rows)) return rows;
    if (Date.now() > end) {
      throw new Error(`waited in vain for ${what}; the screen shows:\n${rows.join('\n')}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}

// Plays the letter round that shows: reads the falling character off row 1 (column 32),
// types it, waits for the next one and reads the score. Returns what the game reported.
export async function playLetters(page, name, wantedHits) {
  await waitUntil(page, (rows) => rows[2].slice(59, 77) === 'LEVEL  1   LETTERS' &&
                                  rows[22].slice(4, 17) === 'Your score is', 'the letter round');
  assert.equal(await row(page, 23), `    Your score is 0 ${name} and your maximimum is 0`);
  const play = { keysTyped: 0, hits: 0, score: 0 };
  const giveUp = Date.now() + 15000;  // well inside the round's 30 seconds
  while (play.hits < wantedHits && Date.now() < giveUp) {
    const shown = await cells(page, 1, 32, 1);
    if (shown === ' ') continue;  // between two characters
    await page.keyboard.type(shown);
    ++play.keysTyped;
    const next = await waitUntil(page, (rows) => rows[0][31] !== shown,
                                 `the character after ${shown}`, 5000);
    const score = numberAfter(next[22], 'Your score is');
    assert.notEqual(score, null, next[22]);
    if (score !== play.score) {
      assert.equal(score, play.score + 2, 'a hit is worth 2 points');
      ++play.hits;
    }
    play.score = score;
  }
  return play;
}

// Types the word between the markers on row 20 until one is completed; returns the score and
// the characters typed for it.
export async function playOneWord(page) {
  await waitUntil(page, (rows) => rows[2].slice(59, 75) === 'LEVEL  1   WORDS' &&
                                  rows[22].slice(4, 17) === 'Your score is', 'the word round');
  for (let attempt = 0; attempt < 4; ++attempt) {
    const rows = await screenRows(page);
    const word = rows[19].slice(38, 46).split(' ')[0];
    assert.ok(word.length > 0, rows.join('\n'));
    const before = numberAfter(rows[22], 'Your score is');
    await page.keyboard.type(`${word} `);
    const next = await waitUntil(
      page,
      (r) => numberAfter(r[22], 'Your score is') !== before ||
             r[19].slice(38, 39 + word.length) !== `${word} `,
      `the word after ${word}`);
    const after = numberAfter(next[22], 'Your score is');
    if (after === before + 10) return { score: after, typed: word.length + 1 };
    assert.equal(after, before, 'a completed word is worth 10 points');
  }
  throw new Error('no word was completed in four tries');
}

// From the title to level 1's letter round under way.
export async function toLetterRound(page) {
  await startLevelOne(page, 'Pat', 'a');
  await waitForText(page, LETTER_INTRO_PROMPT);
  await page.keyboard.type('f');
  await waitForText(page, 'Your score is 0');
}

// The shortest way through level 1 to the play-again question: both rounds ended at once
// with F1, so the result is level 1 with score 0.
export async function quickLevelToPlayAgain(page, name, options) {
  await startLevelOne(page, name, 'a', options);
  await waitForText(page, LETTER_INTRO_PROMPT);
  await page.keyboard.type('f');
  await waitForText(page, 'Your score is 0');
  await page.keyboard.press('F1');
  await waitForText(page, /^You scored/m);
  await page.keyboard.press('Enter');
  await waitForText(page, WORD_INTRO_PROMPT);
  await page.keyboard.type('f');
  await waitForText(page, 'LEVEL  1   WORDS');
  await page.keyboard.press('F1');
  await waitForText(page, /^ {2}You scored/m);
  await page.keyboard.press('Enter');
  await waitForText(page, PLAY_AGAIN);
}

// A line of the top-ten table: the name from column 15, the numbers from columns 30, 38 and
// 49; the newest entry between its asterisks.
export function tableLine(name, level, score, wpm, newest) {
  let line = newest ? '     ******** ' : ' '.repeat(14);
  line = (line + name).padEnd(29, ' ') + numberForm(level);
  line = line.padEnd(37, ' ') + numberForm(score);
  line = line.padEnd(48, ' ') + numberForm(wpm);
  if (newest) line += ' **********';
  return line.trimEnd();
}

// The score table as the page keeps it in the browser, as text.
export async function storedTable(page) {
  return page.evaluate(async () => {
    const bytes = await window.kcPage.table.stored();
    return String.fromCharCode(...bytes);
  });
}

export function tableBytes(entries) {
  let text = '';
  for (let i = 0; i < 10; ++i) {
    const [name, level, score, wpm] = entries[i] || ['', 0, 0, 0];
    text += `"${name}",${level},${score},${wpm}\r\n`;
  }
  return `${text}\x1a`;
}
