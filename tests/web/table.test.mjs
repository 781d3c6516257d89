// The table the player takes out of the page and brings into it: the same SCORE.DTA bytes
// the terminal game reads and writes.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';

import { openGame, screenText, waitForText } from './harness.mjs';
import { servedPageAndBrowser } from './suite.mjs';
import { TABLE_CONTINUE, quickLevelToPlayAgain, row, storedTable, tableBytes, tableLine } from './player.mjs';

const env = servedPageAndBrowser();

async function upload(page, text) {
  await page.setInputFiles('#upload-table', {
    name: 'SCORE.DTA', mimeType: 'application/octet-stream', buffer: Buffer.from(text, 'latin1'),
  });
}

test('a loaded table is played into and downloads with the same bytes', async () => {
  const context = await env.browser.newContext({ acceptDownloads: true });
  const page = await openGame(context, env.server.url);
  // The first visit has the ten empty records supplied beside the page.
  assert.equal(await storedTable(page), tableBytes([]));

  const brought = tableBytes([['Kim', 3, 120, 25], ['Lee', 2, 300, 30], ['Max', 1, 10, 5]]);
  await upload(page, brought);
  await page.waitForFunction(() => /^Loaded SCORE\.DTA/.test(document.getElementById('table-message').textContent));
  assert.equal(await storedTable(page), brought);

  // A file that is not a whole table is refused and the stored one stays.
  await upload(page, '"Oops",1,2\r\n\x1a');
  await page.waitForFunction(() => /does not hold a whole top-ten table/.test(document.getElementById('table-message').textContent));
  assert.equal(await storedTable(page), brought);

  // The game reads the loaded table: level 1 with 0 points goes in below Max.
  await quickLevelToPlayAgain(page, 'Ned');
  await page.keyboard.type('N');
  await waitForText(page, TABLE_CONTINUE);
  assert.equal(await row(page, 11), tableLine('Kim', 3, 120, 25, false));
  assert.equal(await row(page, 13), tableLine('Max', 1, 10, 5, false));
  assert.equal(await row(page, 14), tableLine('Ned', 1, 0, 0, true));
  const played = tableBytes([['Kim', 3, 120, 25], ['Lee', 2, 300, 30], ['Max', 1, 10, 5], ['Ned', 1, 0, 0]]);
  await page.waitForFunction(async (want) => String.fromCharCode(...(await window.kcPage.table.stored())) === want,
                             played, { timeout: 15000 });

  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-table')]);
  assert.equal(download.suggestedFilename(), 'SCORE.DTA');
  assert.equal((await readFile(await download.path())).toString('latin1'), played);
  await context.close();
});

test('the game ends on the page as on a terminal: quit, or the one line of a fatal error', async () => {
  const context = await env.browser.newContext();
  // Choice 17 of the level menu quits.
  const quitting = await openGame(context, env.server.url);
  await waitForText(quitting, 'PRESS THE SPACE BAR TO PLAY', 60000);
  await quitting.keyboard.press('Space');
  await waitForText(quitting, 'Enter the number of your choice');
  await quitting.keyboard.type('17 ');
  await quitting.waitForFunction(() => !window.kcPage.running);
  assert.equal(await quitting.textContent('#gate'), 'The game has ended.');
  assert.equal(await quitting.isVisible('#gate'), true);
  await quitting.close();

  // The table gone from under the game: at the table it stops with the report that names it.
  const page = await openGame(context, env.server.url);
  await quickLevelToPlayAgain(page, 'Ola');
  await page.evaluate(() => window.kcPage.module.FS.unlink('/SCORE.DTA'));
  await page.keyboard.type('N');
  await page.waitForFunction(() => !window.kcPage.running, null, { timeout: 15000 });
  assert.match(await page.textContent('#gate'), /^keycascade: .*SCORE\.DTA/);
  // Nothing was written in its place.
  assert.equal(await storedTable(page), tableBytes([]));
  await page.close();

  // A short table is found before the title: no game is begun whose result could not be kept.
  const early = await context.newPage();
  await early.goto(env.server.url);
  await early.waitForFunction(() => document.getElementById('gate').textContent === 'Press a key to start');
  await early.evaluate(() => window.kcPage.module.FS.writeFile('/SCORE.DTA', '"Al",1,2\r\n\x1a'));
  await early.keyboard.press('Enter');
  await early.waitForFunction(() => /^keycascade: .*SCORE\.DTA/.test(document.getElementById('gate').textContent),
                              null, { timeout: 15000 });
  assert.match(await screenText(early), /^\s*$/, 'the title never began');
  await context.close();
});
