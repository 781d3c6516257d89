// The page around the game: it loads the font, the table and the WebAssembly, waits for the
// player's first key (browsers start audio only after a gesture), then runs the game and
// serves its host (src/web/web_host.cpp) through Module.kcPage.

import { pcKeyOf, pcKeysOfInput } from './keys.js';
import { Screen } from './screen.js';
import { Speaker } from './sound.js';
import { TableStore } from './table.js';

const display = document.getElementById('display');
const keyCatcher = document.getElementById('key-catcher');
const gate = document.getElementById('gate');
const tableMessage = document.getElementById('table-message');

// Marks for the benchmark and the tests: performance.mark names.
const MARK_READY = 'kc-ready';
const MARK_FIRST_FRAME = 'kc-first-frame';

// The records kept for the tests and the benchmark hold this many of the latest entries, so a
// long session does not grow them without end.
const RECORD_LIMIT = 10000;

function record(list, ...entries) {
  list.push(...entries);
  if (list.length > RECORD_LIMIT) list.splice(0, list.length - RECORD_LIMIT);
}

class Timer {
  constructor() {
    this.next = 0;
    this.waiting = new Map();
    try {
      this.worker = new Worker('timer-worker.js');
      this.worker.onmessage = (event) => this.fire(event.data);
    } catch (error) {
      this.worker = null;
    }
  }

  after(delayMs, callback) {
    const id = ++this.next;
    this.waiting.set(id, callback);
    if (this.worker) this.worker.postMessage({ id, delayMs });
    else setTimeout(() => this.fire(id), delayMs);
    return id;
  }

  cancel(id) {
    this.waiting.delete(id);
  }

  fire(id) {
    const callback = this.waiting.get(id);
    this.waiting.delete(id);
    if (callback) callback();
  }
}

class Page {
  constructor(module, screen, table) {
    this.module = module;
    this.screen = screen;
    this.table = table;
    this.speaker = new Speaker();
    this.timer = new Timer();
    this.keys = [];
    this.wake = null;  // resumes the game's wait, when it waits
    this.keyTimes = [];  // when each waiting key's event came, for the benchmark
    this.echoes = [];  // key to drawn frame, in ms, for the benchmark
    this.echoesPainted = [];  // key to the browser's next paint after it, in ms
    this.taken = [];  // every key handed to the game, [code, scan], for the tests
    this.running = false;  // the game has started and not ended
    this.echoPending = undefined;  // when the key whose echo is awaited came
  }

  // --- Served to the host.
  present(cells, width, row, column, visible, firstLine, lastLine) {
    this.screen.present(cells, width, row, column, visible, firstLine, lastLine);
    if (this.screen.frames === 1) performance.mark(MARK_FIRST_FRAME);
    if (this.echoPending !== undefined) {
      const keyTime = this.echoPending;
      record(this.echoes, performance.now() - keyTime);
      requestAnimationFrame(() => record(this.echoesPainted, performance.now() - keyTime));
      this.echoPending = undefined;
    }
  }

  hasKeys() {
    return this.keys.length > 0;
  }

  takeKeys(capacity) {
    const taken = this.keys.splice(0, capacity);
    record(this.taken, ...taken);
    if (taken.length > 0 && this.keyTimes.length > 0) {
      this.echoPending = this.keyTimes[0];
      this.keyTimes.splice(0, taken.length);
    }
    return taken;
  }

  // Resolves at the page-clock moment `untilMs` (never, when negative) or, with `onKey`, as
  // soon as a key waits.
  wait(untilMs, onKey) {
    return new Promise((resolve) => {
      if (onKey && this.keys.length > 0) {
        resolve();
        return;
      }
      let timerId = null;
      const done = () => {
        if (timerId !== null) this.timer.cancel(timerId);
        this.wake = null;
        resolve();
      };
      if (untilMs >= 0) timerId = this.timer.after(untilMs - performance.now(), done);
      if (onKey) this.wake = done;
    });
  }

  sound(frequencyHz, durationMs, startMs) {
    this.speaker.play(frequencyHz, durationMs, startMs);
  }

  lockTable() {
    return this.table.lock();
  }

  unlockTable() {
    this.table.unlock();
  }

  ended(message) {
    this.running = false;
    gate.textContent = message || 'The game has ended. Reload the page to play again.';
    gate.hidden = false;
  }

  // --- From the page.
  keydown(event) {
    if (!this.running) return;
    const key = pcKeyOf(event, (point) => this.module._kc_cp437_from_unicode(point));
    if (!key) return;
    // F1 help, F5 reload, Backspace back, Tab focus: the game's keys are the game's alone.
    event.preventDefault();
    this.arrived([key], event.timeStamp);
  }

  // Text typed into the key catcher that no key event brought (see pcKeysOfInput): an input
  // event's, or, while an input method composes, the composition's once it ends.
  input(event) {
    if (event.isComposing) return;
    this.typed(event.inputType, event.data ?? keyCatcher.value, event.timeStamp);
  }

  compositionEnd(event) {
    this.typed('insertText', event.data, event.timeStamp);
  }

  typed(inputType, text, timeStamp) {
    keyCatcher.value = '';
    if (!this.running) return;
    const fromUnicode = (point) => this.module._kc_cp437_from_unicode(point);
    const keys = pcKeysOfInput(inputType, text, fromUnicode);
    if (keys.length > 0) this.arrived(keys, timeStamp);
  }

  arrived(keys, timeStamp) {
    for (const key of keys) {
      this.keys.push(key);
      this.keyTimes.push(timeStamp);
    }
    if (this.wake) this.wake();
  }
}

function toText(module) {
  const table = [];
  for (let byte = 0; byte < 256; ++byte) {
    // The game's table already gives the blanks (0, 32, 255) as plain spaces.
    table.push(String.fromCodePoint(module._kc_cp437_to_unicode(byte)));
  }
  return (byte) => table[byte];
}

async function loadFont() {
  const response = await fetch('cp437-8x16.bin');
  if (!response.ok) throw new Error('the font cp437-8x16.bin is missing');
  return new Uint8Array(await response.arrayBuffer());
}

function firstGesture() {
  return new Promise((resolve) => {
    const start = (event) => {
      if (event.type === 'keydown') {
        // Modifier keys alone do not start the game, and the start key is not the game's.
        if (['Shift', 'Control', 'Alt', 'Meta', 'AltGraph'].includes(event.key)) return;
        event.preventDefault();
      }
      document.removeEventListener('keydown', start);
      display.removeEventListener('pointerdown', start);
      resolve();
    };
    document.addEventListener('keydown', start);
    display.addEventListener('pointerdown', start);
  });
}

function setUpTableTools(page) {
  document.getElementById('download-table').addEventListener('click', async () => {
    const bytes = await page.table.download();
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = 'SCORE.DTA';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    keyCatcher.focus();
  });
  const upload = document.getElementById('upload-table');
  upload.addEventListener('change', async () => {
    const file = upload.files[0];
    upload.value = '';
    if (!file) return;
    tableMessage.textContent = await page.table.load(file, page.module);
    keyCatcher.focus();
  });
}

async function main() {
  const [font, module] = await Promise.all([loadFont(), createKeycascade()]);
  const table = new TableStore(module.FS, (text) => {
    tableMessage.textContent = text;
  });
  await table.open('SCORE.DTA');
  const screen = new Screen({
    display,
    canvas: document.getElementById('screen'),
    cursor: document.getElementById('cursor'),
    text: document.getElementById('screen-text'),
    font,
    toText: toText(module),
  });
  const page = new Page(module, screen, table);
  module.kcPage = page;
  window.kcPage = page;
  setUpTableTools(page);
  // Keys typed anywhere on the page but the table's buttons are the game's.
  document.addEventListener('keydown', (event) => {
    if (!event.target.closest || !event.target.closest('#table-tools')) page.keydown(event);
  });
  // A click anywhere but on the table's buttons gives the keys back to the game.
  document.addEventListener('pointerup', (event) => {
    if (!event.target.closest || !event.target.closest('#table-tools')) keyCatcher.focus();
  });
  keyCatcher.addEventListener('input', (event) => page.input(event));
  keyCatcher.addEventListener('compositionend', (event) => page.compositionEnd(event));
  keyCatcher.focus();
  gate.textContent = 'Press a key to start';
  performance.mark(MARK_READY);
  await firstGesture();
  page.speaker.start();
  gate.hidden = true;
  keyCatcher.focus();
  page.running = true;
  module.callMain([]);
}

main().catch((error) => {
  gate.textContent = `The game could not start: ${error.message}`;
  gate.hidden = false;
  console.error(error);
});
