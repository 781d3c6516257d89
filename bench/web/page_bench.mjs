// How quickly the browser build answers, in Debian's Chromium (headless): from opening the
// page to its start gate, from the start key to the title's first frame, from a key to its
// echo on the screen, and how long a letter round lasts in real time.
// Usage: node bench/web/page_bench.mjs [runs]   (after scripts/build-web.sh; uses the
// playwright-core of tests/web, so run `npm ci` there first)
import { launch, openGame, serve, waitForText } from '../../tests/web/harness.mjs';
import { NAME_PROMPT, startLevelOne, LETTER_INTRO_PROMPT, TITLE_PROMPT, TITLE_TIMEOUT_MS } from '../../tests/web/player.mjs';

const runs = Number(process.argv[2] || 5);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

const format = (ms) => `${ms.toFixed(1)} ms`;

const server = await serve();
const browser = await launch();
try {
  const toGate = [];
  const toFirstFrame = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => performance.getEntriesByName('kc-ready').length > 0);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => performance.getEntriesByName('kc-first-frame').length > 0);
    const marks = await page.evaluate(() => ({
      ready: performance.getEntriesByName('kc-ready')[0].startTime,
      frame: performance.getEntriesByName('kc-first-frame')[0].startTime,
    }));
    toGate.push(marks.ready);
    toFirstFrame.push(marks.frame - marks.ready);
    await context.close();
  }
  console.log(`page load to "Press a key to start" (median of ${runs}): ${format(median(toGate))}`);
  console.log(`start key to the title's first frame (median of ${runs}): ${format(median(toFirstFrame))}`);
  console.log(`  (the start key is pressed as soon as the gate shows, so their sum is page load to first frame)`);

  // Keys typed into the name entry, one at a time, each after the echo of the one before.
  const context = await browser.newContext();
  const page = await openGame(context, server.url);
  await waitForText(page, TITLE_PROMPT, TITLE_TIMEOUT_MS);
  await page.keyboard.press('Space');
  await waitForText(page, 'Enter the number of your choice');
  await page.keyboard.type('1 ');
  await waitForText(page, NAME_PROMPT);
  await page.evaluate(() => {
    window.kcPage.echoes.length = 0;
    window.kcPage.echoesPainted.length = 0;
  });
  const letters = 'abcdefghijklm';
  for (let i = 0; i < 200; ++i) {
    const name = letters.slice(0, (i % letters.length) + 1);
    await page.keyboard.press(name.at(-1));
    await page.waitForFunction((count) => window.kcPage.echoesPainted.length >= count, i + 1);
    if (name.length === letters.length) {
      for (let k = 0; k < letters.length; ++k) await page.keyboard.press('Backspace');
      await page.waitForFunction(() => !/[a-m]/.test(document.querySelectorAll('#screen-text .row')[2].textContent));
      await page.evaluate((count) => {
        window.kcPage.echoes.length = count;
        window.kcPage.echoesPainted.length = count;
      }, i + 1);
    }
  }
  const { echoes, painted } = await page.evaluate(() => ({
    echoes: window.kcPage.echoes, painted: window.kcPage.echoesPainted,
  }));
  console.log(`key to echo drawn (${echoes.length} keys): median ${format(median(echoes))}, ` +
              `95th percentile ${format(percentile(echoes, 95))}`);
  console.log(`key to the next paint after it: median ${format(median(painted))}, ` +
              `95th percentile ${format(percentile(painted, 95))}`);
  await context.close();

  // A whole letter round, untouched: from its first frame to the results.
  const roundContext = await browser.newContext();
  const roundPage = await openGame(roundContext, server.url);
  await startLevelOne(roundPage, 'Pat', 'a');
  await waitForText(roundPage, LETTER_INTRO_PROMPT);
  await roundPage.keyboard.type('f');
  await waitForText(roundPage, 'Your score is 0');
  const started = Date.now();
  await waitForText(roundPage, /^You scored/m, 90000);
  console.log(`a letter round, Advanced, no key typed: ${((Date.now() - started) / 1000).toFixed(2)} s ` +
              `(30 s wanted; the screen is read every 20 ms)`);
  await roundContext.close();
} finally {
  await browser.close();
  server.close();
}
