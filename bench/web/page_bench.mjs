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
    window.kcPage.probes.echoes.length = 0;
    window.kcPage.probes.echoesPainted.length = 0;
  });
  const letters = 'abcdefghijklm';
  for (let i = 0; i < 200; ++i) {
    const name = letters.slice(0, (i % letters.length) + 1);
    await page.keyboard.press(name.at(-1));
    await page.waitForFunction(
      (count) => window.kcPage.probes.echoesPainted.length >= count, i + 1);
    if (name.length === letters.length) {
      for (let k = 0; k < letters.length; ++k) await page.keyboard.press('Backspace');
      await page.waitForFunction(() => !/[a-m]/.test(window.kcPage.screen.text()[2]));
      await page.evaluate((count) => {
        window.kcPage.probes.echoes.length = count;
        window.kcPage.probes.echoesPainted.length = count;
      }, i + 1);
    }
  }
  const { echoes, painted } = await page.evaluate(() => ({
    echoes: window.kcPage.probes.echoes, painted: window.kcPage.probes.echoesPainted,
  }));
  console.log(`key to echo drawn (${echoes.length} keys): median ${format(median(echoes))}, ` +
              `95th percentile ${format(percentile(echoes, 95))}`);
  console.log(`key to the next paint after it: median ${format(median(painted))}, ` +
              `95th percentile ${format(percentile(painted, 95))}`);
  await context.close();

  // Whole letter rounds, untouched: from the first frame to the results, with every step of
  // the falling letter timed in the page. (Headless Chromium shows every tab as visible, so a
  // tab in the background cannot be measured here.)
  {
    const roundContext = await browser.newContext();
    const roundPage = await openGame(roundContext, server.url);
    await startLevelOne(roundPage, 'Pat', 'a');
    await waitForText(roundPage, LETTER_INTRO_PROMPT);
    await roundPage.evaluate(() => {
      // The row of the falling copy (column 36, rows 2 to 19) at each frame, and when.
      window.steps = [];
      const screen = window.kcPage.screen;
      const present = screen.present.bind(screen);
      let lastRow = 0;
      const rowStarts = (cells, r, text) =>
        [...text].every((ch, i) => cells[(r - 1) * 80 + i] === ch.charCodeAt(0));
      screen.present = (cells, ...rest) => {
        present(cells, ...rest);
        if (!window.roundStart && rowStarts(cells, 23, '    Your score is')) window.roundStart = performance.now();
        if (!window.roundEnd && rowStarts(cells, 4, 'You scored')) window.roundEnd = performance.now();
        let falling = 0;
        for (let r = 2; r <= 19 && !falling; ++r) if (cells[(r - 1) * 80 + 35] !== 32) falling = r;
        if (falling !== lastRow) window.steps.push([performance.now(), lastRow, falling]);
        lastRow = falling;
      };
    });
    await roundPage.keyboard.type('f');
    await waitForText(roundPage, 'Your score is 0');
    await waitForText(roundPage, /^You scored/m, 120000);
    const seconds = await roundPage.evaluate(() => (window.roundEnd - window.roundStart) / 1000);
    const steps = await roundPage.evaluate(() => window.steps);
    if (process.env.KC_BENCH_DEBUG) console.log(JSON.stringify(steps.slice(0, 40)));
    const rows = [];
    for (let i = 1; i < steps.length; ++i) {
      if (steps[i][2] === steps[i][1] + 1 && steps[i - 1][2] === steps[i][1]) {
        rows.push(steps[i][0] - steps[i - 1][0]);
      }
    }
    console.log(`a letter round (Advanced, no key typed): ${seconds.toFixed(3)} s from its first ` +
                `frame to the results (30 s wanted); a row of the falling letter: ` +
                `median ${format(median(rows))}, 95th percentile ${format(percentile(rows, 95))} ` +
                `over ${rows.length} rows (20 ms wanted)`);
    await roundContext.close();
  }
} finally {
  await browser.close();
  server.close();
}
