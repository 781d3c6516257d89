// The player's keys on the page: keyboard events, an input method's or an on-screen
// keyboard's text and the touch keys, turned into PC keys for the game (keys.js does the
// turning); where the keys go, the game or the page's own buttons; the sign over the screen
// while they go elsewhere; and the Caps Lock notice.

import { pcKeyOf, pcKeyOfName, pcKeysOfComposition, pcKeysOfInput } from './keys.js';

// Set by the first script in index.html, which keeps a key pressed while the page loads by
// the same rules: the keys that neither start the game nor bring the keys back to it
// (modifiers alone, and Tab, which moves among the buttons), and the page's own controls.
const { passingKeys: PASSING_KEYS, controls: CONTROLS } = window.kcEarly;

const byId = (id) => document.getElementById(id);

// Within the page's own controls (the help and table's panel, a dialog), where keys are the
// controls' and not the game's.
export function inControls(target) {
  return Boolean(target && target.closest && target.closest(CONTROLS));
}

// Alt+P takes the keys to the page's buttons even while the game has them: the game never
// gets a key with Alt, and no browser gives Alt+P a meaning of its own. On a Mac Option+P
// types a character, so the key's place counts as well as its letter.
export function isPanelKey(event) {
  return event.altKey && !event.ctrlKey && !event.metaKey &&
         (event.code === 'KeyP' || event.key === 'p' || event.key === 'P');
}

// The page's buttons that show, in the order Tab meets them.
export function panelButtons() {
  return [...document.querySelectorAll('#panel button:not([hidden])')];
}

// The gate opens with the first key (or tap on the screen); one pressed while the page was
// still loading (kept by the script in index.html) opens it as soon as the game can start.
export function firstGesture(display) {
  return new Promise((resolve) => {
    const start = (event) => {
      if (event.type === 'keydown') {
        if (PASSING_KEYS.includes(event.key) || inControls(event.target) || isPanelKey(event)) return;
        // The start key is not the game's.
        event.preventDefault();
      }
      document.removeEventListener('keydown', start);
      display.removeEventListener('pointerdown', start);
      resolve();
    };
    window.kcLoaded = true;
    if (window.kcEarly.started) {
      resolve();
      return;
    }
    document.addEventListener('keydown', start);
    display.addEventListener('pointerdown', start);
  });
}

export class Input {
  // `page` takes the keys (arrived) and says whether the game runs and what it is doing.
  constructor(page) {
    this.page = page;
    this.keyCatcher = byId('key-catcher');
    this.focusSign = byId('focus-sign');
    this.capsNotice = byId('caps-notice');
    this.playAgain = byId('play-again');
    this.keyStrip = byId('key-strip');
    this.composition = null;  // how many characters of the composition the game has had
    this.lastKeyDead = false;  // the latest key was a dead key (an accent to come)
    this.fromUnicode = (point) => page.module._kc_cp437_from_unicode(point);
  }

  listen() {
    document.addEventListener('keydown', (event) => this.keydown(event));
    document.addEventListener('keyup', (event) => this.updateCapsLock(event));
    // A click anywhere but on the page's own controls gives the keys back to the game.
    document.addEventListener('pointerup', (event) => {
      if (!inControls(event.target)) this.toGame();
    });
    const catcher = this.keyCatcher;
    catcher.addEventListener('input', (event) => this.input(event));
    catcher.addEventListener('compositionstart', () => this.compositionStart());
    catcher.addEventListener('compositionupdate', (event) => this.compositionUpdate(event));
    catcher.addEventListener('compositionend', (event) => this.compositionEnd(event));
    for (const button of this.keyStrip.querySelectorAll('button')) {
      // The button takes no focus: the key field keeps it, and a phone its keyboard.
      button.addEventListener('pointerdown', (event) => event.preventDefault());
      button.addEventListener('mousedown', (event) => event.preventDefault());
      button.addEventListener('click', () => {
        this.pressed(button.dataset.key);
        this.toGame();
      });
    }
    // The focus settles after the event that moves it: looked at once it has.
    const later = () => setTimeout(() => this.showFocusSign(), 0);
    catcher.addEventListener('focus', later);
    catcher.addEventListener('blur', later);
    addEventListener('focus', later);
    addEventListener('blur', later);
  }

  toGame() {
    this.keyCatcher.focus({ preventScroll: true });
  }

  // To the first of the page's buttons (the last, going back with Shift), brought into view
  // once the panel has taken its place for them (opened over the screen, where it was tucked
  // away below it), so that only the panel scrolls.
  toButtons(last = false) {
    const buttons = panelButtons();
    if (buttons.length === 0) return;
    const button = buttons.at(last ? -1 : 0);
    button.focus({ preventScroll: true });
    requestAnimationFrame(() => {
      if (document.activeElement === button) button.scrollIntoView({ block: 'nearest' });
    });
  }

  keydown(event) {
    this.updateCapsLock(event);
    const page = this.page;
    if (isPanelKey(event)) {
      event.preventDefault();
      if (!inControls(event.target)) this.toButtons();
      return;
    }
    if (inControls(event.target)) {
      // ESC from the buttons goes back to the game (a dialog's ESC closes the dialog).
      if (event.key === 'Escape' && page.running && !event.target.closest('dialog')) {
        event.preventDefault();
        this.toGame();
      }
      return;
    }
    // Tab goes to the page's buttons (from wherever the focus was last) while the game does
    // not have the keys: before it starts, after it ends, or while the sign shows.
    if (event.key === 'Tab' && (!page.running || event.target !== this.keyCatcher) &&
        event.target !== this.playAgain) {
      event.preventDefault();
      this.toButtons(event.shiftKey);
      return;
    }
    if (!page.running) return;
    if (event.target !== this.keyCatcher) {
      // The sign shows: any key brings the keys back to the game; that key is not the game's.
      if (PASSING_KEYS.includes(event.key)) return;
      event.preventDefault();
      this.toGame();
      return;
    }
    this.lastKeyDead = event.key === 'Dead';
    const key = pcKeyOf(event, this.fromUnicode);
    if (!key) return;
    // F1 help, F5 reload, Backspace back, Tab focus: the game's keys are the game's alone.
    event.preventDefault();
    page.arrived([key], event.timeStamp);
  }

  // A key from the touch strip.
  pressed(name) {
    const key = pcKeyOfName(name);
    if (key && this.page.running) this.page.arrived([key], performance.now());
  }

  // Text typed into the key catcher that no key event brought (see pcKeysOfInput): an
  // on-screen keyboard's, or an input method's that does not compose. What a composition
  // inserts comes through the composition's own events.
  input(event) {
    if (event.isComposing || /Composition/.test(event.inputType || '')) return;
    const text = event.data ?? this.keyCatcher.value;
    this.keyCatcher.value = '';
    if (!this.page.running) return;
    const keys = pcKeysOfInput(event.inputType, text, this.fromUnicode);
    if (keys.length > 0) this.page.arrived(keys, event.timeStamp);
  }

  // A composition's text reaches the game as it grows, a key for each added character; after
  // a dead key the accent and its letter are one character, which comes once composed.
  compositionStart() {
    this.composition = { given: 0, whole: this.lastKeyDead };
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
    this.keyCatcher.value = '';
  }

  composed(text, timeStamp) {
    const { keys, given } = pcKeysOfComposition(this.composition.given, text, this.fromUnicode);
    this.composition.given = given;
    if (keys.length > 0 && this.page.running) this.page.arrived(keys, timeStamp);
  }

  updateCapsLock(event) {
    if (!event.getModifierState) return;
    const on = event.getModifierState('CapsLock');
    if (this.capsNotice.hidden !== !on) this.capsNotice.hidden = !on;
  }

  // The sign over the screen while its keys go elsewhere; in a round it says that the round
  // goes on meanwhile.
  showFocusSign() {
    const page = this.page;
    const lost = page.running && (!document.hasFocus() || document.activeElement !== this.keyCatcher);
    const inRound = page.inRound();
    const roundLine = byId('focus-sign-round');
    if (roundLine.hidden !== !inRound) roundLine.hidden = !inRound;
    if (this.focusSign.hidden !== !lost) this.focusSign.hidden = !lost;
  }
}
