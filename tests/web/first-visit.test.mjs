// A player's first visit, in Debian's Chromium, served by web/serve.py as players are: each
// file is sent once (the offline worker takes what the page has just fetched), and over a
// slow link nothing on the page moves once shown (cumulative layout shift under 0.1).
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { launch, serve } from './harness.mjs';

const GATE_KEY = 'Press a key to start';

describe('a first visit', () => {
  const env = {};
  before(async () => {
    env.server = await serve({ log: true });
    env.browser = await launch();
  });
  after(async () => {
    await env.browser?.close();
    await env.server?.close();
  });

  test('sends each file once, the offline worker\'s copy included', async () => {
    const context = await env.browser.newContext();
    const page = await context.newPage();
    await page.goto(env.server.url);
    await page.waitForFunction((want) => document.getElementById('gate').textContent === want, GATE_KEY);
    // The worker has taken every file of its list.
    const kept = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      const [name] = await caches.keys();
      const cache = await caches.open(name);
      return (await cache.keys()).map((request) => new URL(request.url).pathname).sort();
    });
    assert.ok(kept.includes('/keycascade.wasm') && kept.includes('/'), kept.join(' '));
    const sent = new Map();
    for (const [path, status] of env.server.requests) {
      if (status === 200) sent.set(path, (sent.get(path) || 0) + 1);
    }
    const twice = [...sent].filter(([, times]) => times > 1);
    assert.deepEqual(twice, [], JSON.stringify(env.server.requests));
    for (const path of kept) assert.equal(sent.get(path), 1, `${path} was sent`);
    await context.close();
  });

  test('over a slow link shifts the page by less than 0.1', async () => {
    const context = await env.browser.newContext({ viewport: { width: 1366, height: 657 }, serviceWorkers: 'block' });
    await context.addInitScript(() => {
      window.shifts = [];
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) if (!entry.hadRecentInput) window.shifts.push(entry.value);
      }).observe({ type: 'layout-shift', buffered: true });
    });
    const page = await context.newPage();
    const session = await context.newCDPSession(page);
    await session.send('Network.enable');
    await session.send('Network.emulateNetworkConditions', {
      offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8,
    });
    await page.goto(env.server.url);
    await page.waitForFunction((want) => document.getElementById('gate').textContent === want, GATE_KEY,
                               { timeout: 30000 });
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const shifts = await page.evaluate(() => window.shifts);
    const total = shifts.reduce((sum, value) => sum + value, 0);
    assert.ok(total < 0.1, `layout shifts ${JSON.stringify(shifts)}`);
    await context.close();
  });
});
