// Shared by the browser tests and the benchmark: the built page served from build/web on a
// port of its own, and Debian's Chromium driven by playwright-core (no browser is ever
// downloaded).
import { execFileSync } from 'node:child_process';
import { createReadStream, existsSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { dirname, extname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, devices } from 'playwright-core';

export { devices };

const here = dirname(fileURLToPath(import.meta.url));
export const webRoot = process.env.KC_WEB_DIR || resolve(here, '../../build/web');

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};

export function serve() {
  if (!existsSync(join(webRoot, 'index.html'))) {
    throw new Error(`no page in ${webRoot}: run scripts/build-web.sh first`);
  }
  const server = createServer((request, response) => {
    const path = new URL(request.url, 'http://localhost').pathname;
    const file = join(webRoot, path === '/' ? 'index.html' : path);
    if (!file.startsWith(webRoot) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store',
    });
    createReadStream(file).pipe(response);
  });
  return new Promise((ready) => {
    server.listen(0, '127.0.0.1', () => {
      // Closing also ends the connections kept open, so that a closed server answers nothing.
      const close = () => {
        server.close();
        server.closeAllConnections();
      };
      ready({ url: `http://localhost:${server.address().port}/`, close });
    });
  });
}

// Debian's Chromium, found on the PATH.
export function chromiumPath() {
  if (process.env.KC_CHROMIUM) return process.env.KC_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // try the next name
    }
  }
  throw new Error('no chromium on the PATH (apt-get install chromium)');
}

export function launch() {
  const args = ['--autoplay-policy=user-gesture-required'];
  // Chromium's sandbox cannot start as root; a normal user keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args });
}

// The rows of the screen as the page draws them now. (The document's text copy follows once
// the screen stands still, so a round's moving rows are read from what is drawn.)
export async function screenRows(page) {
  return page.evaluate(() => (window.kcPage ? window.kcPage.screen.text() : []));
}

export async function screenText(page) {
  return (await screenRows(page)).join('\n');
}

// Waits until the screen's text matches, with a generous bound; the failure shows the screen.
export async function waitForText(page, pattern, timeoutMs = 30000) {
  const source = pattern instanceof RegExp ? pattern.source : pattern.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  const flags = pattern instanceof RegExp ? pattern.flags : '';
  try {
    await page.waitForFunction(
      ([s, f]) => window.kcPage && new RegExp(s, f).test(window.kcPage.screen.text().join('\n')),
      [source, flags],
      { timeout: timeoutMs, polling: 20 },
    );
  } catch (error) {
    throw new Error(`the screen never showed ${pattern}; it shows:\n${await screenText(page)}`);
  }
}

// Opens the page and passes its start gate with a key.
export async function openGame(context, url) {
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => document.getElementById('gate').textContent === 'Press a key to start');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.kcPage && window.kcPage.running);
  return page;
}
