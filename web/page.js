// The page around the game: it loads the font, the table and the WebAssembly, waits for the
// player's first key (browsers start audio only after a gesture), then runs the game and
// serves its host (src/web/web_host.cpp) through Module.kcPage, and keeps the screen's size
// and place. The keys are input.js's, the panel's buttons panel.js's.

import { Input, firstGesture } from './input.js';
import { applyLayout, layout, visibleViewport } from './layout.js';
import { HelpLink, setUpFullScreen, setUpSoundSwitch, setUpTableTools } from './panel.js';
import { Probes } from './probes.js';
import { Screen } from './screen.js';
import { Speaker } from './sound.js';
import { TableStore } from './table.js';
import { Timer } from './timer.js';

const byId = (id) => document.getElementById(id);
const display = byId('display');
const gate = byId('gate');
const playAgain = byId('play-again');
const keyStrip = byId('key-strip');

// Marks for the benchmark and the tests: performance.mark names.
const MARK_READY = 'kc-ready';
const MARK_FIRST_FRAME = 'kc-first-frame';

// What the game is doing, as src/web/main_web.cpp tells it.
const BETWEEN_LEVELS = 0;
const IN_ROUND = 2;

// A touch screen's player taps; the gate and the sign say so, and the PC keys a phone's
// keyboard lacks show as buttons.
const coarsePointer = matchMedia('(pointer: coarse)');

const helpLink = new HelpLink(() => window.kcPage?.input.toButtons(), coarsePointer);

// Leaving the page in a round or a level loses it: the browser asks first.
function askBeforeLeaving(event) {
  event.preventDefault();
  event.returnValue = '';
}

// The bridge the game's host (src/web/web_host.cpp) calls, as Module.kcPage, and the game's
// run from the page.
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
    this.doing = BETWEEN_LEVELS;  // what the game is doing, while it runs
    this.input = new Input(this);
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

  // The game moves to another screen: BETWEEN_LEVELS, in a level, or IN_ROUND.
  activity(doing) {
    const underWay = doing !== BETWEEN_LEVELS;
    if (underWay !== (this.doing !== BETWEEN_LEVELS)) {
      if (underWay) addEventListener('beforeunload', askBeforeLeaving);
      else removeEventListener('beforeunload', askBeforeLeaving);
    }
    this.doing = doing;
    this.input.showFocusSign();
  }

  inRound() {
    return this.running && this.doing === IN_ROUND;
  }

  ended(message) {
    this.running = false;
    this.activity(BETWEEN_LEVELS);
    this.keys = [];
    this.probes.keysDropped();
    gate.textContent = message || 'The game has ended.';
    gate.hidden = false;
    playAgain.hidden = false;
    showPlaying(false);
    playAgain.focus();
    this.input.showFocusSign();
  }

  // --- From the page.
  run() {
    gate.hidden = true;
    playAgain.hidden = true;
    this.running = true;
    showPlaying(true);
    this.input.toGame();
    this.input.showFocusSign();
    this.module.callMain([]);
  }

  arrived(keys, timeStamp) {
    for (const key of keys) {
      this.keys.push(key);
      this.probes.keyArrived(timeStamp);
    }
    if (this.wake) this.wake();
  }
}

// While the game runs the screen stays wholly in view: the document does not scroll (the
// panel scrolls on its own, and where it lies below the screen it opens over it when its
// buttons are reached), and anything that scrolls it all the same is undone.
function showPlaying(playing) {
  document.documentElement.classList.toggle('playing', playing);
  if (playing) scrollTo(0, 0);
  helpLink.gameRuns(playing);
}

function keepScreenInView() {
  addEventListener('scroll', () => {
    if (document.documentElement.classList.contains('playing') && (scrollX !== 0 || scrollY !== 0)) {
      scrollTo(0, 0);
    }
  }, { passive: true });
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
  document.documentElement.classList.toggle('strip-beside', result.stripBeside);
  if (screen) screen.resize(result.drawn, result.smooth);
  // The page shows once it has its layout, so nothing moves after the first paint.
  document.documentElement.classList.add('laid-out');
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

function offerOffline() {
  if (!('serviceWorker' in navigator)) return;
  navigator.serviceWorker.register('sw.js').catch((error) => {
    console.error('keycascade: the page will not play offline', error);
  });
}

async function main() {
  watchSize();
  keepScreenInView();
  helpLink.watch();
  setUpFullScreen();
  offerOffline();
  const tableMessage = byId('table-message');
  // The initial table is wanted on a first visit only, and costs nothing later (the offline
  // worker has it): fetched beside the game and the font rather than after them.
  const initialTable = fetch('SCORE.DTA');
  initialTable.catch(() => {});  // a failure is told when the table is opened, if it is wanted
  const [font, module] = await Promise.all([loadFont(), createKeycascade()]);
  const table = new TableStore(module.FS, (text) => {
    tableMessage.textContent = text;
  });
  await table.open(initialTable);
  screen = new Screen({
    canvas: byId('screen'),
    cursor: byId('cursor'),
    text: byId('screen-text'),
    font,
    toText: toText(module),
  });
  if (lastLayout) screen.resize(lastLayout.drawn, lastLayout.smooth);
  const page = new Page(module, screen, table);
  module.kcPage = page;
  window.kcPage = page;
  setUpTableTools(table, module, () => page.input.toGame());
  setUpSoundSwitch(page.speaker);
  page.input.listen();
  playAgain.addEventListener('click', () => page.run());
  document.addEventListener('visibilitychange', () => page.speaker.setHidden(document.hidden));
  page.input.toGame();
  gate.textContent = coarsePointer.matches ? 'Tap to start' : 'Press a key to start';
  performance.mark(MARK_READY);
  await firstGesture(display);
  page.speaker.start();
  page.run();
}

main().catch((error) => {
  gate.textContent = `The game could not start: ${error.message}`;
  gate.hidden = false;
  document.documentElement.classList.add('laid-out');
  console.error(error);
});
