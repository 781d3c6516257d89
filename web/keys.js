// From the browser's keyboard events to the keys a PC keyboard reports: a character code,
// or code 0 and a scan code for the keys without one.

const CHARACTER_KEYS = { Enter: 13, Backspace: 8, Tab: 9, Escape: 27 };

// The PC's scan codes. The game names them in src/console/pc_key.h (namespace scan); the two
// lists must stay alike.
const SCAN_KEYS = {
  F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
  Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75, ArrowRight: 77, End: 79,
  ArrowDown: 80, PageDown: 81, Insert: 82, Delete: 83,
};

const SHIFT_TAB_SCAN = 15;  // scan::kShiftTab

// [code, scan] for the event, or null for a key the game has no code for (it is then left to
// the browser). `fromUnicode` gives the PC byte of a character of the upper half, or 0.
export function pcKeyOf(event, fromUnicode) {
  if (event.isComposing || event.metaKey) return null;
  const key = event.key;
  // AltGr arrives as Ctrl+Alt on some systems; what it types is an ordinary character.
  const altGraph = event.getModifierState && event.getModifierState('AltGraph');
  const ctrl = event.ctrlKey && !altGraph;
  const alt = event.altKey && !altGraph;
  if (alt) return null;
  if (key === 'Tab' && event.shiftKey && !ctrl) return [0, SHIFT_TAB_SCAN];
  if (key in CHARACTER_KEYS && !ctrl) return [CHARACTER_KEYS[key], 0];
  if (key in SCAN_KEYS && !ctrl && !event.shiftKey) return [0, SCAN_KEYS[key]];
  const characters = [...key];
  if (characters.length !== 1) return null;  // a named key (Shift, Dead, F12...)
  if (ctrl) {
    // Ctrl and a letter: the control codes 1 to 26.
    const lower = characters[0].toLowerCase();
    if (lower >= 'a' && lower <= 'z') return [lower.charCodeAt(0) - 96, 0];
    return null;
  }
  return pcKeyOfCharacter(characters[0], fromUnicode);
}

// [code, 0] for one typed character, or null when the PC set has no byte for it.
export function pcKeyOfCharacter(character, fromUnicode) {
  const point = character.codePointAt(0);
  if (point >= 32 && point < 127) return [point, 0];
  const byte = fromUnicode(point);
  return byte ? [byte, 0] : null;
}

// The keys of text that arrived without a key event of its own: an input method's composed
// characters, or an on-screen keyboard's (whose Enter and erase come as input types).
export function pcKeysOfInput(inputType, text, fromUnicode) {
  if (inputType === 'insertLineBreak' || inputType === 'insertParagraph') return [[13, 0]];
  if (inputType === 'deleteContentBackward') return [[8, 0]];
  const keys = [];
  for (const character of text || '') {
    const key = pcKeyOfCharacter(character, fromUnicode);
    if (key) keys.push(key);
  }
  return keys;
}

// The PC key of a named key (F1, Escape, Enter...), as an on-screen button sends it.
export function pcKeyOfName(key) {
  return pcKeyOf({ key, ctrlKey: false, altKey: false, shiftKey: false, metaKey: false,
                   isComposing: false }, () => 0);
}

// An input method that composes (a phone's keyboard composes whole words) shows its text
// growing before it commits it, and may rewrite what it showed on the way ("ddd" becomes
// "did"). The game gets only what the composition adds: the keys of its characters past the
// first `given` (those it already gave), and nothing for a rewrite or a character taken back,
// since a Backspace or a letter the player never typed would be a wrong key in a round.
// Returns the keys and how many characters have been given once they are.
export function pcKeysOfComposition(given, text, fromUnicode) {
  const characters = [...(text || '')];
  const keys = [];
  for (const character of characters.slice(given)) {
    const key = pcKeyOfCharacter(character, fromUnicode);
    if (key) keys.push(key);
  }
  return { keys, given: Math.max(given, characters.length) };
}
