// The page around the game: it loads the font, the table and the WebAssembly, waits for the
// player's first key (browsers start audio only after a gesture), then runs the game and
// serves its host (src/web/web_host.cpp) through Module.kcPage. Around the screen: its size,
// the sign when the keys no longer reach it, the touch keys, the help and the table's
// buttons.

import { pcKeyOf, pcKeyOfName, pcKeysOfComposition, pcKeysOfInput } from './keys.js';
import { applyLayout, layout, visibleViewport } from './layout.js';
import { Screen } from './screen.js';
import { Speaker } from './sound.js';
import { TableStore } from './table.js';

const byId = (id) => document.getElementById(id);
const display = byId('display');
const keyCatcher = byId('key-catcher');
const gate = byId('gate');
const focusSign = byId('focus-sign');
const playAgain = byId('play-again');
const keyStrip = byId('key-strip');
const capsNotice = byId('caps-notice');
const tableMessage = byId('table-message');

// Marks for the benchmark and the tests: performance.mark names.
const MARK_READY = 'kc-ready';
const MARK_FIRST_FRAME = 'kc-first-frame';

// The records kept for the tests and the benchmark hold this many of the latest entries, so a
// long session does not grow them without end.
const RECORD_LIMIT = 10000;

// Keys that neither start the game nor bring the keys back to it: modifiers alone, and Tab,
// which moves among the page's buttons while the game does not have the keys.
const PASSING_KEYS = ['Shift', 'Control', 'Alt', 'Meta', 'AltGraph', 'CapsLock', 'Tab'];

// A touch screen's player taps; the gate and the sign say so, and the PC keys a phone's
// keyboard lacks show as buttons.
const coarsePointer = matchMedia('(pointer: coarse)');

function record(list, ...entries) {
  list.push(...entries);
  if (list.length > RECORD_LIMIT) list.splice(0, list.length - RECORD_LIMIT);
}

// What the page keeps only so that the tests and the benchmark can see it: the keys handed
// to the game and how long each key took to show. The game never reads any of it.
class Probes {
  constructor() {
    this.taken = [];  // every key handed to the game, [code, scan]
    this.echoes = [];  // key to drawn frame, in ms
    this.echoesPainted = [];  // key to the browser's next paint after it, in ms
    this.keyTimes = [];  // when each waiting key's event came
    this.echoPending = undefined;  // when the key whose echo is awaited came
  }

  keyArrived(timeStamp) {
    this.keyTimes.push(timeStamp);
  }

  keysTaken(taken) {
    record(this.taken, ...taken);
    if (taken.length > 0 && this.keyTimes.length > 0) {
      this.echoPending = this.keyTimes[0];
      this.keyTimes.splice(0, taken.length);
    }
  }

  // A frame was drawn: the first one after keys were taken is their echo.
  frameDrawn() {
    if (this.echoPending === undefined) return;
    const keyTime = this.echoPending;
    record(this.echoes, performance.now() - keyTime);
    requestAnimationFrame(() => record(this.echoesPainted, performance.now() - keyTime));
    this.echoPending = undefined;
  }

  keysDropped() {
    this.keyTimes = [];
  }
}

// Within the page's own controls (the help and table's panel, a dialog), where keys are the
// controls' and not the game's.
function inControls(target) {
  return Boolean(target && target.closest && target.closest('#panel, dialog, #to-help'));
}

// When the screen fills the window the help is below it, out of view: while the game waits
// to start (or has ended), a link in the corner says where it is.
let helpInView = true;
function showHelpLink() {
  const toHelp = byId('to-help');
  const hidden = helpInView || Boolean(pageRef && pageRef.running);
  if (toHelp.hidden !== hidden) toHelp.hidden = hidden;
}

function watchHelp() {
  if (typeof IntersectionObserver !== 'function') return;
  // In view means more than a sliver of it: the help just under a screen that fills the
  // window touches its bottom edge.
  new IntersectionObserver((entries) => {
    helpInView = entries.some((entry) => entry.isIntersecting);
    showHelpLink();
  }, { rootMargin: '0px 0px -40px 0px' }).observe(byId('panel'));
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
    this.probes = new Probes();
    this.running = false;  // the game has started and not ended
    this.composition = null;  // what an input method's composition has shown so far
    this.lastKeyDead = false;  // the latest key was a dead key (an accent to come)
  }

  // --- Served to the host.
  present(cells, width, row, column, visible, firstLine, lastLine) {
    this.screen.present(cells, width, row, column, visible, firstLine, lastLine);
    if (this.screen.frames === 1) performance.mark(MARK_FIRST_FRAME);
    this.probes.frameDrawn();
  }

  hasKeys() {
    return this.keys.length > 0;
  }

  takeKeys(capacity) {
    const taken = this.keys.splice(0, capacity);
    this.probes.keysTaken(taken);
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
    this.keys = [];
    this.probes.keysDropped();
    gate.textContent = message || 'The game has ended.';
    gate.hidden = false;
    playAgain.hidden = false;
    playAgain.focus();
    showFocusSign();
    showHelpLink();
  }

  // --- From the page.
  run() {
    gate.hidden = true;
    playAgain.hidden = true;
    keyCatcher.focus();
    this.running = true;
    showFocusSign();
    showHelpLink();
    this.module.callMain([]);
  }

  keydown(event) {
    this.lastKeyDead = event.key === 'Dead';
    const key = pcKeyOf(event, (point) => this.module._kc_cp437_from_unicode(point));
    if (!key) return;
    // F1 help, F5 reload, Backspace back, Tab focus: the game's keys are the game's alone.
    event.preventDefault();
    this.arrived([key], event.timeStamp);
  }

  // A key from the touch strip.
  pressed(name) {
    const key = pcKeyOfName(name);
    if (key && this.running) this.arrived([key], performance.now());
  }

  // Text typed into the key catcher that no key event brought (see pcKeysOfInput): an
  // on-screen keyboard's, or an input method's that does not compose. What a composition
  // inserts comes through the composition's own events.
  input(event) {
    if (event.isComposing || /Composition/.test(event.inputType || '')) return;
    this.typed(event.inputType, event.data ?? keyCatcher.value, event.timeStamp);
  }

  typed(inputType, text, timeStamp) {
    keyCatcher.value = '';
    if (!this.running) return;
    const keys = pcKeysOfInput(inputType, text, (point) => this.module._kc_cp437_from_unicode(point));
    if (keys.length > 0) this.arrived(keys, timeStamp);
  }

  // A composition's text reaches the game as it grows, a key for each new character; after
  // a dead key the accent and its letter are one character, which comes once composed.
  compositionStart() {
    this.composition = { shown: '', whole: this.lastKeyDead };
  }

  compositionUpdate(event) {
    if (!this.composition) this.compositionStart();
    if (this.composition.whole) return;
    this.composed(event.data, event.timeStamp);
  }

  compositionEnd(event) {
    if (!this.composition) this.compositionStart();
    this.composed(event.data, event.timeStamp);
    this.composition = null;
    keyCatcher.value = '';
  }

  composed(text, timeStamp) {
    const fromUnicode = (point) => this.module._kc_cp437_from_unicode(point);
    const keys = pcKeysOfComposition(this.composition.shown, text || '', fromUnicode);
    this.composition.shown = text || '';
    if (keys.length > 0 && this.running) this.arrived(keys, timeStamp);
  }

  arrived(keys, timeStamp) {
    for (const key of keys) {
      this.keys.push(key);
      this.probes.keyArrived(timeStamp);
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

// --- The screen's size, worked out again whenever the window, its zoom or the pointer
// changes.
let screen = null;
let lastLayout = null;

function fitScreen() {
  const result = layout({ ...visibleViewport(), ratio: devicePixelRatio || 1, strip: !keyStrip.hidden });
  applyLayout(result, { page: byId('page'), stage: byId('stage'), display, strip: keyStrip });
  lastLayout = result;
  if (screen) screen.resize(result.drawn, result.smooth);
}

function watchSize() {
  addEventListener('resize', fitScreen);
  if (window.visualViewport) visualViewport.addEventListener('resize', fitScreen);
  // A window moved to a screen of another pixel density changes its ratio without resizing.
  const watchRatio = () => {
    matchMedia(`(resolution: ${devicePixelRatio}dppx)`).addEventListener('change', () => {
      fitScreen();
      watchRatio();
    }, { once: true });
  };
  watchRatio();
  const pointerChanged = () => {
    keyStrip.hidden = !coarsePointer.matches;
    byId('focus-sign-text').textContent = coarsePointer.matches
      ? 'Tap the screen to continue.' : 'Click or press a key to continue.';
    fitScreen();
  };
  coarsePointer.addEventListener('change', pointerChanged);
  pointerChanged();
}

// --- The sign over the screen while its keys go elsewhere.
let pageRef = null;

function showFocusSign() {
  const lost = Boolean(pageRef && pageRef.running) &&
               (!document.hasFocus() || document.activeElement !== keyCatcher);
  if (focusSign.hidden !== !lost) focusSign.hidden = !lost;
}

function watchFocus() {
  // The focus settles after the event that moves it: looked at once it has.
  const later = () => setTimeout(showFocusSign, 0);
  keyCatcher.addEventListener('focus', later);
  keyCatcher.addEventListener('blur', later);
  addEventListener('focus', later);
  addEventListener('blur', later);
}

function updateCapsLock(event) {
  if (!event.getModifierState) return;
  const on = event.getModifierState('CapsLock');
  if (capsNotice.hidden !== !on) capsNotice.hidden = !on;
}

// The gate opens with the first key (or tap on the screen); one pressed while the page was
// still loading (kept by the script in index.html) opens it as soon as the game can start.
function firstGesture() {
  return new Promise((resolve) => {
    const start = (event) => {
      if (event.type === 'keydown') {
        if (PASSING_KEYS.includes(event.key) || inControls(event.target)) return;
        // The start key is not the game's.
        event.preventDefault();
      }
      document.removeEventListener('keydown', start);
      display.removeEventListener('pointerdown', start);
      resolve();
    };
    window.kcLoaded = true;
    if (window.kcEarlyStart) {
      resolve();
      return;
    }
    document.addEventListener('keydown', start);
    display.addEventListener('pointerdown', start);
  });
}

function setUpTableTools(page) {
  byId('download-table').addEventListener('click', async () => {
    const bytes = await page.table.download();
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = 'SCORE.DTA';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  });
  // Loading replaces the table: the player says so first, then chooses the file.
  const upload = byId('upload-table');
  const confirmLoad = byId('load-confirm');
  byId('load-table').addEventListener('click', () => {
    confirmLoad.returnValue = '';
    confirmLoad.showModal();
  });
  confirmLoad.addEventListener('close', () => {
    if (confirmLoad.returnValue === 'load') upload.click();
  });
  upload.addEventListener('change', async () => {
    const file = upload.files[0];
    upload.value = '';
    if (!file) return;
    tableMessage.textContent = await page.table.load(file, page.module);
    keyCatcher.focus();
  });
  const fullScreen = byId('full-screen');
  fullScreen.hidden = !document.fullscreenEnabled;
  fullScreen.addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
  });
}

function setUpKeys(page) {
  document.addEventListener('keydown', (event) => {
    updateCapsLock(event);
    if (inControls(event.target)) {
      // ESC from the buttons goes back to the game (a dialog's ESC closes the dialog).
      if (event.key === 'Escape' && page.running && !event.target.closest('dialog')) {
        event.preventDefault();
        keyCatcher.focus();
      }
      return;
    }
    // Tab goes to the page's buttons (from wherever the focus was last) while the game does
    // not have the keys: before it starts, after it ends, or while the sign shows.
    if (event.key === 'Tab' && (!page.running || event.target !== keyCatcher) &&
        event.target !== playAgain) {
      const controls = [...document.querySelectorAll('#panel button:not([hidden])')];
      event.preventDefault();
      controls.at(event.shiftKey ? -1 : 0).focus();
      return;
    }
    if (!page.running) return;
    if (event.target !== keyCatcher) {
      // The sign shows: any key brings the keys back to the game; that key is not the game's.
      if (PASSING_KEYS.includes(event.key)) return;
      event.preventDefault();
      keyCatcher.focus();
      return;
    }
    page.keydown(event);
  });
  document.addEventListener('keyup', updateCapsLock);
  // A click anywhere but on the page's own controls gives the keys back to the game.
  document.addEventListener('pointerup', (event) => {
    if (!inControls(event.target)) keyCatcher.focus();
  });
  keyCatcher.addEventListener('input', (event) => page.input(event));
  keyCatcher.addEventListener('compositionstart', () => page.compositionStart());
  keyCatcher.addEventListener('compositionupdate', (event) => page.compositionUpdate(event));
  keyCatcher.addEventListener('compositionend', (event) => page.compositionEnd(event));
  for (const button of keyStrip.querySelectorAll('button')) {
    // The button takes no focus: the key field keeps it, and a phone its keyboard.
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      page.pressed(button.dataset.key);
      keyCatcher.focus();
    });
  }
  playAgain.addEventListener('click', () => page.run());
  document.addEventListener('visibilitychange', () => page.speaker.setHidden(document.hidden));
}

function offerOffline() {
  if (!('serviceWorker' in navigator)) return;
  navigator.serviceWorker.register('sw.js').catch((error) => {
    console.error('keycascade: the page will not play offline', error);
  });
}

async function main() {
  watchSize();
  watchFocus();
  watchHelp();
  offerOffline();
  const [font, module] = await Promise.all([loadFont(), createKeycascade()]);
  const table = new TableStore(module.FS, (text) => {
    tableMessage.textContent = text;
  });
  await table.open('SCORE.DTA');
  screen = new Screen({
    canvas: byId('screen'),
    cursor: byId('cursor'),
    text: byId('screen-text'),
    font,
    toText: toText(module),
  });
  if (lastLayout) screen.resize(lastLayout.drawn, lastLayout.smooth);
  const page = new Page(module, screen, table);
  pageRef = page;
  module.kcPage = page;
  window.kcPage = page;
  setUpTableTools(page);
  setUpKeys(page);
  keyCatcher.focus();
  gate.textContent = coarsePointer.matches ? 'Tap to start' : 'Press a key to start';
  performance.mark(MARK_READY);
  await firstGesture();
  page.speaker.start();
  page.run();
}

main().catch((error) => {
  gate.textContent = `The game could not start: ${error.message}`;
  gate.hidden = false;
  console.error(error);
});
