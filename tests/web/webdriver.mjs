// A small client of the W3C WebDriver protocol (JSON over HTTP), for a browser that
// playwright-core does not drive: WebKitGTK's MiniBrowser through WebKitWebDriver. Its page
// offers the calls the player's steps use (evaluate, waitForFunction, keyboard, reload), so
// one game is played the same way in every engine.
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';

// The W3C codes of the named keys the steps press; any other key is its own character.
const NAMED_KEYS = {
  Backspace: '\uE003', Tab: '\uE004', Enter: '\uE007', Escape: '\uE00C', Space: ' ', F1: '\uE031',
  PageUp: '\uE00E', PageDown: '\uE00F', End: '\uE010', Home: '\uE011', ArrowUp: '\uE013',
  ArrowDown: '\uE015',
};

const MODIFIERS = { Shift: '\uE008', Control: '\uE009', Alt: '\uE00A' };

// A driver that hangs (a browser that never came up, say) fails the test instead of holding it.
const REQUEST_TIMEOUT_MS = 60000;

async function request(method, url, body) {
  const response = await fetch(url, {
    method,
    headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(REQUEST_TIMEOUT_MS),
  });
  const { value } = await response.json();
  if (!response.ok) {
    throw new Error(`WebDriver ${method} ${new URL(url).pathname}: ${value?.error}: ${value?.message}`);
  }
  return value;
}

function freePort() {
  return new Promise((found) => {
    const probe = createServer();
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => found(port));
    });
  });
}

// Starts a driver that takes --port=N on a free port and resolves once it reports ready. Another
// program may take the port between the probe and the driver: the driver then ends, and the
// next port is tried.
export async function startDriver(command, env) {
  for (let attempt = 0; attempt < 5; ++attempt) {
    const port = await freePort();
    const driver = spawn(command, [`--port=${port}`], { env, stdio: ['ignore', 'ignore', 'pipe'] });
    let errors = '';
    driver.stderr.on('data', (part) => { errors += part; });
    const exited = new Promise((done) => driver.once('exit', done));
    let gone = false;
    exited.then(() => { gone = true; });
    const spawned = await new Promise((done) => {
      driver.once('spawn', () => done(null));
      driver.once('error', done);
    });
    if (spawned) throw new Error(`${command} did not start: ${spawned.message}`);
    process.once('exit', () => driver.kill('SIGKILL'));
    const url = `http://127.0.0.1:${port}`;
    const end = Date.now() + REQUEST_TIMEOUT_MS;
    while (!gone && Date.now() < end) {
      try {
        if ((await request('GET', `${url}/status`)).ready) {
          return {
            url,
            close: () => {
              if (!gone) driver.kill();
              return exited;
            },
          };
        }
      } catch {
        // not listening yet
      }
      await new Promise((wake) => setTimeout(wake, 20));
    }
    if (!gone) {
      driver.kill('SIGKILL');
      throw new Error(`${command} never reported ready:\n${errors}`);
    }
  }
  throw new Error(`${command} found no free port`);
}

export class WebDriverPage {
  // A new session of the driver at driverUrl with the given capabilities.
  static async open(driverUrl, capabilities) {
    const { sessionId } = await request('POST', `${driverUrl}/session`, { capabilities: { alwaysMatch: capabilities } });
    return new WebDriverPage(`${driverUrl}/session/${sessionId}`);
  }

  constructor(sessionUrl) {
    this.sessionUrl = sessionUrl;
    this.keyboard = {
      press: (key) => this.#press(key),
      type: (text) => this.#keys([...text]),
    };
    // The wheel turns where the pointer last went, as playwright's mouse does.
    this.pointer = { x: 0, y: 0 };
    this.mouse = {
      move: (x, y) => this.#moveTo(x, y),
      wheel: (deltaX, deltaY) => this.#wheel(deltaX, deltaY),
    };
  }

  #command(method, path, body) {
    return request(method, `${this.sessionUrl}${path}`, body);
  }

  // A key, or a chord such as Alt+P: the modifiers held while the key goes down and up.
  #press(chord) {
    const parts = chord.length > 1 ? chord.split('+') : [chord];
    const key = parts.pop();
    const held = parts.map((name) => MODIFIERS[name]);
    const value = NAMED_KEYS[key] ?? (held.length > 0 ? key.toLowerCase() : key);
    const actions = [
      ...held.map((modifier) => ({ type: 'keyDown', value: modifier })),
      { type: 'keyDown', value }, { type: 'keyUp', value },
      ...held.reverse().map((modifier) => ({ type: 'keyUp', value: modifier })),
    ];
    return this.#command('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  }

  // Each key pressed and released in turn, as a person types.
  #keys(values) {
    const actions = values.flatMap((value) => [{ type: 'keyDown', value }, { type: 'keyUp', value }]);
    return this.#command('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  }

  #moveTo(x, y) {
    this.pointer = { x: Math.round(x), y: Math.round(y) };
    const actions = [{ type: 'pointerMove', origin: 'viewport', duration: 0, ...this.pointer }];
    return this.#command('POST', '/actions', {
      actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }],
    });
  }

  // WebDriver's wheel input source: one turn of deltaX, deltaY CSS pixels at the pointer.
  #wheel(deltaX, deltaY) {
    const actions = [{ type: 'scroll', origin: 'viewport', duration: 0, ...this.pointer, deltaX, deltaY }];
    return this.#command('POST', '/actions', { actions: [{ type: 'wheel', id: 'wheel', actions }] });
  }

  goto(url) {
    return this.#command('POST', '/url', { url });
  }

  reload() {
    return this.#command('POST', '/refresh', {});
  }

  // Runs fn(arg) in the page; a promise it returns is awaited there.
  evaluate(fn, arg) {
    return this.#command('POST', '/execute/sync', {
      script: `return (${fn}).apply(null, arguments);`,
      args: arg === undefined ? [] : [arg],
    });
  }

  // Resolves with fn(arg)'s value once that is truthy; fails after timeout milliseconds.
  async waitForFunction(fn, arg, { timeout = 30000, polling = 50 } = {}) {
    const end = Date.now() + timeout;
    for (;;) {
      const value = await this.evaluate(fn, arg);
      if (value) return value;
      if (Date.now() > end) throw new Error(`waited ${timeout} ms in vain for ${fn}`);
      await new Promise((wake) => setTimeout(wake, polling));
    }
  }

  async setWindowSize(width, height) {
    await this.#command('POST', '/window/rect', { width, height });
  }

  // The window as the browser shows it, a PNG.
  async screenshot() {
    return Buffer.from(await this.#command('GET', '/screenshot'), 'base64');
  }

  close() {
    return request('DELETE', this.sessionUrl);
  }
}
