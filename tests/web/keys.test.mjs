// The page's keyboard mapping, event by event: no browser needed.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { pcKeyOf, pcKeyOfName, pcKeysOfComposition, pcKeysOfInput } from '../../web/keys.js';

// What a keydown event carries, with no modifier unless given.
function event(key, modifiers = {}) {
  return {
    key, ctrlKey: false, altKey: false, shiftKey: false, metaKey: false, isComposing: false,
    getModifierState: (name) => name === 'AltGraph' && Boolean(modifiers.altGraph),
    ...modifiers,
  };
}

// The upper half of the PC set for the few characters the cases use.
const fromUnicode = (point) => ({ 0xe9: 130, 0xc7: 128, 0xa3: 156, 0xb5: 230 })[point] || 0;

test('keys map to the PC codes, or are left to the browser', () => {
  const cases = [
    ['a letter', event('a'), [97, 0]],
    ['a capital', event('A', { shiftKey: true }), [65, 0]],
    ['the space bar', event(' '), [32, 0]],
    ['a digit', event('7'), [55, 0]],
    ['the tilde', event('~', { shiftKey: true }), [126, 0]],
    ['Enter', event('Enter'), [13, 0]],
    ['Backspace', event('Backspace'), [8, 0]],
    ['Tab', event('Tab'), [9, 0]],
    ['Shift+Tab', event('Tab', { shiftKey: true }), [0, 15]],
    ['ESC', event('Escape'), [27, 0]],
    ['F1', event('F1'), [0, 59]],
    ['F10', event('F10'), [0, 68]],
    ['F12 stays the browser\'s', event('F12'), null],
    ['cursor up', event('ArrowUp'), [0, 72]],
    ['cursor down', event('ArrowDown'), [0, 80]],
    ['Page Down', event('PageDown'), [0, 81]],
    ['Insert', event('Insert'), [0, 82]],
    ['Delete', event('Delete'), [0, 83]],
    ['Ctrl+A', event('a', { ctrlKey: true }), [1, 0]],
    ['Ctrl+Z with Shift', event('Z', { ctrlKey: true, shiftKey: true }), [26, 0]],
    ['Ctrl and a digit', event('1', { ctrlKey: true }), null],
    ['an accented letter', event('é'), [130, 0]],
    ['a capital cedilla', event('Ç', { shiftKey: true }), [128, 0]],
    ['AltGr and a character', event('µ', { ctrlKey: true, altKey: true, altGraph: true }), [230, 0]],
    ['a character outside the PC set', event('€'), null],
    ['a character beyond the basic plane', event('😀'), null],
    ['Alt and a letter', event('f', { altKey: true }), null],
    ['Meta and a letter', event('r', { metaKey: true }), null],
    ['a dead key', event('Dead'), null],
    ['Shift alone', event('Shift', { shiftKey: true }), null],
    ['during composition', event('a', { isComposing: true }), null],
  ];
  for (const [name, keydown, wanted] of cases) {
    assert.deepEqual(pcKeyOf(keydown, fromUnicode), wanted, name);
  }
});

test('text that came without a key event is typed as its keys', () => {
  const cases = [
    ['an input method\'s letters', 'insertText', 'Zoé', [[90, 0], [111, 0], [130, 0]]],
    ['a character outside the PC set is dropped', 'insertText', 'a€b', [[97, 0], [98, 0]]],
    ['an on-screen Enter', 'insertLineBreak', null, [[13, 0]]],
    ['an on-screen erase', 'deleteContentBackward', null, [[8, 0]]],
    ['nothing typed', 'insertText', null, []],
  ];
  for (const [name, inputType, text, wanted] of cases) {
    assert.deepEqual(pcKeysOfInput(inputType, text, fromUnicode), wanted, name);
  }
});

test('a composition gives the game only the characters it adds', () => {
  const cases = [
    // characters already given, what the composition shows now, the keys, given after
    ['the first letter', 0, 'h', [[104, 0]], 1],
    ['a letter more', 1, 'he', [[101, 0]], 2],
    ['unchanged', 3, 'hel', [], 3],
    ['a letter taken back: no Backspace', 3, 'he', [], 3],
    ['rewritten in place: nothing', 3, 'did', [], 3],
    ['rewritten and grown: the added ones only', 3, 'didn\'t', [[110, 0], [39, 0], [116, 0]], 6],
    ['an accented letter', 3, 'café', [[130, 0]], 4],
    ['a character outside the PC set is given, keyless', 0, 'a€b', [[97, 0], [98, 0]], 3],
    ['ended with nothing', 2, '', [], 2],
  ];
  for (const [name, given, text, keys, givenAfter] of cases) {
    assert.deepEqual(pcKeysOfComposition(given, text, fromUnicode), { keys, given: givenAfter }, name);
  }
});

test('the touch keys send the PC keys', () => {
  const cases = [['F1', [0, 59]], ['F2', [0, 60]], ['F3', [0, 61]], ['Escape', [27, 0]],
                 ['Tab', [9, 0]], ['Backspace', [8, 0]], ['Enter', [13, 0]]];
  for (const [name, wanted] of cases) assert.deepEqual(pcKeyOfName(name), wanted, name);
});
