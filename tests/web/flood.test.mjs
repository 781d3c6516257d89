// A flood of keys in the page: pasted at the name prompt, where every key past the 79th
// beeps until the sound queue is full and the game waits for room. The game then keeps only a
// PC's type-ahead of what arrives, so it answers again within moments.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { openGame, waitForText } from './harness.mjs';
import { servedPageAndBrowser } from './suite.mjs';
import { MENU_PROMPT, NAME_PROMPT, SKILL_QUESTION, TITLE_PROMPT, TITLE_TIMEOUT_MS } from './player.mjs';

const env = servedPageAndBrowser();

describe('a key flood in the page', () => {
  test('at the name prompt leaves the game deaf only for a moment', async () => {
    const context = await env.browser.newContext();
    const page = await openGame(context, env.server.url);
    await waitForText(page, TITLE_PROMPT, TITLE_TIMEOUT_MS);
    await page.keyboard.press('Space');
    await waitForText(page, MENU_PROMPT);
    await page.keyboard.type('1 ');
    await waitForText(page, NAME_PROMPT);
    // One paste, the way a player's clipboard arrives: a single input event.
    await page.keyboard.insertText('x'.repeat(5000));
    await waitForText(page, 'x'.repeat(79));
    // A space that comes while the type-ahead is full is lost with the rest, as on a PC: the
    // player presses it again until the game answers. Before, every pasted key beeped first.
    const answered = Date.now() + 60000;
    for (;;) {
      await page.keyboard.press('Space');
      try {
        await waitForText(page, SKILL_QUESTION, 2000);
        break;
      } catch (error) {
        if (Date.now() > answered) throw error;
      }
    }
    // Nothing of the flood is left waiting in the page either.
    assert.ok(await page.evaluate(() => window.kcPage.keys.length) <= 15);
    await context.close();
  });
});
