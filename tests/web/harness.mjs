// Shared by the browser tests and the benchmark: the built page in build/web served by
// web/serve.py, the server players run, on a port of its own, and Debian's Chromium driven by
// playwright-core (no browser is ever downloaded).
import { execFileSync, spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { chromium, devices } from 'playwright-core';

export { devices };

const here = dirname(fileURLToPath(import.meta.url));
export const webRoot = process.env.KC_WEB_DIR || resolve(here, '../../build/web');
// KC_SERVE_PY: another build's server, for the benchmark of that build.
const serverScript = process.env.KC_SERVE_PY || resolve(here, '../../web/serve.py');

// web/serve.py on a port the system picks, which its first line names. Resolves to the page's
// address and a close() that resolves once the server has gone, so that nothing answers after;
// with `log`, also to `requests`, the [path, status] of each request answered, in order.
export function serve({ log = false } = {}) {
  if (!existsSync(join(webRoot, 'index.html'))) {
    throw new Error(`no page in ${webRoot}: run scripts/build-web.sh first`);
  }
  const server = spawn('python3', [serverScript, '--directory', webRoot, '--port', '0', ...(log ? ['--log'] : [])],
                       { stdio: ['ignore', 'pipe', 'pipe'] });
  const requests = [];
  if (log) {
    createInterface({ input: server.stderr }).on('line', (line) => {
      const match = /"GET (\S+) HTTP\/[0-9.]+" ([0-9]{3})/.exec(line);
      if (match) requests.push([match[1], Number(match[2])]);
    });
  }
  const exited = new Promise((done) => server.once('exit', done));
  // A test process that ends early leaves no server behind.
  process.once('exit', () => server.kill('SIGKILL'));
  let errors = '';
  server.stderr.on('data', (part) => { errors += part; });
  return new Promise((ready, fail) => {
    const lines = createInterface({ input: server.stdout });
    lines.once('line', (line) => {
      const match = /^Serving (http:\/\/localhost:[0-9]+\/)$/.exec(line);
      if (!match) {
        server.kill();
        fail(new Error(`web/serve.py began with ${JSON.stringify(line)}`));
        return;
      }
      const close = () => {
        if (server.exitCode === null && server.signalCode === null) server.kill('SIGKILL');
        return exited;
      };
      ready({ url: match[1], close, requests });
    });
    server.once('exit', (code, signal) => fail(new Error(`web/serve.py ended (${code ?? signal}) before serving:\n${errors}`)));
    server.once('error', fail);
  });
}

// The first of the names found on the PATH; hint says how to install one.
export function onPath(names, hint) {
  for (const name of names) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // try the next name
    }
  }
  throw new Error(`none of ${names.join(', ')} on the PATH (${hint})`);
}

// Debian's Chromium, found on the PATH.
export function chromiumPath() {
  return process.env.KC_CHROMIUM || onPath(['chromium', 'chromium-browser'], 'apt-get install chromium');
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
