// What the page costs, in Debian's Chromium (headless): the main thread's share of a core
// (the DevTools protocol's Performance.getMetrics TaskDuration over a window) during an
// Advanced letter round, on the still introduction page with its blinking cursor, and at the
// title's idle prompt; and a first visit over a slow link (1.6 Mbit/s, 150 ms): the time to
// the start gate, the layout shift (CLS) by then, and the bytes the server sent for the page
// and its offline worker's copy, counted by a proxy in front of it. The page comes from
// web/serve.py, the server players run, so that its compression counts.
// Usage: node bench/web/page_cost.mjs [seconds per window] [loads]   (after
// scripts/build-web.sh and `npm ci` in tests/web; KC_WEB_DIR measures another build, and
// KC_SERVE_PY serves it with that build's server)
import { connect, createServer } from 'node:net';

import { launch, openGame, serve, waitForText, webRoot } from '../../tests/web/harness.mjs';
import { LETTER_INTRO_PROMPT, TITLE_PROMPT, TITLE_TIMEOUT_MS, startLevelOne } from '../../tests/web/player.mjs';

const windowSeconds = Number(process.argv[2] || 10);
const loads = Number(process.argv[3] || 5);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

async function metric(session, name) {
  const { metrics } = await session.send('Performance.getMetrics');
  return metrics.find((m) => m.name === name).value;
}

// The main thread's busy time over the next `seconds`, as a share of one core.
async function mainThreadShare(session, seconds) {
  const busyBefore = await metric(session, 'TaskDuration');
  const wallBefore = await metric(session, 'Timestamp');
  await new Promise((done) => setTimeout(done, seconds * 1000));
  const busy = (await metric(session, 'TaskDuration')) - busyBefore;
  const wall = (await metric(session, 'Timestamp')) - wallBefore;
  return busy / wall;
}

const percent = (share) => `${(100 * share).toFixed(2)} %`;

// A proxy in front of the server at `url` that counts the bytes the server sends.
function countingProxy(url) {
  const target = Number(new URL(url).port);
  const counted = { bytes: 0 };
  const proxy = createServer((client) => {
    const upstream = connect(target, '127.0.0.1');
    upstream.on('data', (chunk) => { counted.bytes += chunk.length; });
    client.pipe(upstream);
    upstream.pipe(client);
    const end = () => {
      client.destroy();
      upstream.destroy();
    };
    for (const socket of [client, upstream]) {
      socket.on('error', end);
      socket.on('close', end);
    }
  });
  return new Promise((ready) => {
    proxy.listen(0, '127.0.0.1', () => ready({
      url: `http://localhost:${proxy.address().port}/`, counted, close: () => proxy.close(),
    }));
  });
}

const server = await serve();
const browser = await launch();
try {
  const context = await browser.newContext({ viewport: { width: 1366, height: 657 } });
  const page = await openGame(context, server.url);
  const session = await context.newCDPSession(page);
  await session.send('Performance.enable', { timeDomain: 'threadTicks' });
  await waitForText(page, TITLE_PROMPT, TITLE_TIMEOUT_MS);
  // The title's last tune has played out before the idle window begins.
  await new Promise((done) => setTimeout(done, 3000));
  const idle = await mainThreadShare(session, windowSeconds);
  console.log(`main thread at the title's idle prompt (${windowSeconds} s): ${percent(idle)} of a core`);
  await startLevelOne(page, 'Pat', 'a');
  await waitForText(page, LETTER_INTRO_PROMPT);
  const still = await mainThreadShare(session, windowSeconds);
  console.log(`main thread on the still introduction page, cursor blinking (${windowSeconds} s): ` +
              `${percent(still)} of a core`);
  await page.keyboard.type('f');
  await waitForText(page, 'Your score is 0');
  const round = await mainThreadShare(session, Math.min(windowSeconds, 25));
  console.log(`main thread in an Advanced letter round, no key typed (${Math.min(windowSeconds, 25)} s): ` +
              `${percent(round)} of a core`);
  await context.close();

  const proxy = await countingProxy(server.url);
  const toGate = [];
  const shifts = [];
  const sent = [];
  for (let i = 0; i < loads; ++i) {
    const fresh = await browser.newContext({ viewport: { width: 1366, height: 657 } });
    await fresh.addInitScript(() => {
      window.shift = 0;
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.shift += entry.value;
      }).observe({ type: 'layout-shift', buffered: true });
    });
    const tab = await fresh.newPage();
    const link = await fresh.newCDPSession(tab);
    await link.send('Network.enable');
    await link.send('Network.emulateNetworkConditions', {
      offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 1.6e6 / 8,
    });
    const before = proxy.counted.bytes;
    await tab.goto(proxy.url);
    await tab.waitForFunction(() => performance.getEntriesByName('kc-ready').length > 0, null,
                              { timeout: 60000 });
    toGate.push(await tab.evaluate(() => performance.getEntriesByName('kc-ready')[0].startTime));
    await tab.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    shifts.push(await tab.evaluate(() => window.shift));
    // The offline worker has its copy once it is active and controls the page.
    await tab.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
    sent.push(proxy.counted.bytes - before);
    await fresh.close();
  }
  proxy.close();
  console.log(`first visit to the start gate at 1.6 Mbit/s and 150 ms (median of ${loads}): ` +
              `${median(toGate).toFixed(0)} ms (each: ${toGate.map((t) => t.toFixed(0)).join(', ')})`);
  console.log(`layout shift by the gate (median of ${loads}): ${median(shifts).toFixed(3)} ` +
              `(each: ${shifts.map((v) => v.toFixed(3)).join(', ')})`);
  console.log(`bytes sent for the first visit, the offline copy included (median of ${loads}): ` +
              `${median(sent)} (each: ${sent.join(', ')})`);
} finally {
  await browser.close();
  await server.close();
}
