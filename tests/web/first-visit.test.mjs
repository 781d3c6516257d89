// A player's first visit, in Debian's Chromium, served by web/serve.py as players are: each
// file is sent once (the offline worker takes what the page has just fetched), and over a
// slow link nothing on the page moves once shown (cumulative layout shift under 0.1).
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { launch, webRoot } from './harness.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '../..');
const GATE_KEY = 'Press a key to start';

function freePort() {
  return new Promise((found) => {
    const probe = createServer();
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => found(port));
    });
  });
}

// web/serve.py with its request log: [path, status] for each request answered.
async function loggingServer() {
  const port = await freePort();
  const process = spawn('python3', [join(root, 'web/serve.py'), '--directory', webRoot, '--port', String(port), '--log'],
                        { stdio: ['ignore', 'ignore', 'pipe'] });
  const answered = [];
  let pending = '';
  process.stderr.setEncoding('utf8');
  process.stderr.on('data', (text) => {
    pending += text;
    const lines = pending.split('\n');
    pending = lines.pop();
    for (const line of lines) {
      const match = /"GET (\S+) HTTP\/[0-9.]+" ([0-9]{3})/.exec(line);
      if (match) answered.push([match[1], Number(match[2])]);
    }
  });
  const url = `http://localhost:${port}/`;
  for (;;) {
    try {
      await fetch(url);
      break;
    } catch {
      await new Promise((wake) => setTimeout(wake, 50));
    }
  }
  answered.length = 0;
  return { url, answered, close: () => process.kill() };
}

describe('a first visit', () => {
  const env = {};
  before(async () => {
    env.server = await loggingServer();
    env.browser = await launch();
  });
  after(async () => {
    await env.browser?.close();
    env.server?.close();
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
    for (const [path, status] of env.server.answered) {
      if (status === 200) sent.set(path, (sent.get(path) || 0) + 1);
    }
    const twice = [...sent].filter(([, times]) => times > 1);
    assert.deepEqual(twice, [], JSON.stringify(env.server.answered));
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
