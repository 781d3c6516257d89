// The PC text screen on a canvas: the game's rows of cells of 8 x 16 pixels (40 columns are
// drawn twice as wide), light grey on black, glyphs from the PC font; the cursor blinking
// over it; and the same text in the document, one line per row, for screen readers and
// copying.

import {
  GLYPH_HEIGHT, GLYPH_WIDTH, SCREEN_COLUMNS as MAX_COLUMNS, SCREEN_HEIGHT, SCREEN_ROWS as ROWS, SCREEN_WIDTH,
} from './layout.js';

const FOREGROUND = [0xaa, 0xaa, 0xaa];
// The cursor's shape counts lines 0 to 7 of a cell, as on a PC's colour adapter; each is two
// of the font's sixteen pixel rows.
const PIXELS_PER_CURSOR_LINE = GLYPH_HEIGHT / 8;
// A PC's text cursor is on and off in equal halves, a little under twice a second each way.
const BLINK_HALF_MS = 267;
// The text copy (a polite live region) follows the screen once it has stood still this
// long: a screen reader then reads a whole screen, not every step of a falling letter, and
// a round does not rebuild the document fifty times a second.
export const TEXT_STILL_MS = 250;

function glyphAtlas(font) {
  const atlas = document.createElement('canvas');
  atlas.width = 256 * GLYPH_WIDTH;
  atlas.height = GLYPH_HEIGHT;
  const context = atlas.getContext('2d');
  const image = context.createImageData(atlas.width, atlas.height);
  for (let glyph = 0; glyph < 256; ++glyph) {
    for (let y = 0; y < GLYPH_HEIGHT; ++y) {
      const bits = font[glyph * GLYPH_HEIGHT + y];
      for (let x = 0; x < GLYPH_WIDTH; ++x) {
        const on = (bits & (0x80 >> x)) !== 0;
        const at = 4 * (y * atlas.width + glyph * GLYPH_WIDTH + x);
        image.data[at] = on ? FOREGROUND[0] : 0;
        image.data[at + 1] = on ? FOREGROUND[1] : 0;
        image.data[at + 2] = on ? FOREGROUND[2] : 0;
        image.data[at + 3] = 255;
      }
    }
  }
  context.putImageData(image, 0, 0);
  return atlas;
}

export class Screen {
  // `toText` gives the character a byte shows as, for the text copy.
  constructor({ canvas, cursor, text, font, toText }) {
    this.canvas = canvas;
    this.cursorElement = cursor;
    this.atlas = glyphAtlas(font);
    // A low-latency canvas: its frames reach the screen without a frame of the page's own,
    // which halves what a round's fifty frames a second cost the main thread.
    this.context = canvas.getContext('2d', { alpha: false, desynchronized: true });
    this.toText = toText;
    this.drawn = 1;  // canvas pixels per screen pixel
    this.width = 0;  // nothing drawn yet
    this.cells = new Uint8Array(ROWS * MAX_COLUMNS);
    this.lines = [];
    text.textContent = '';
    for (let row = 0; row < ROWS; ++row) {
      const line = document.createElement('div');
      line.className = 'row';
      text.appendChild(line);
      this.lines.push(line);
    }
    this.frames = 0;
    // The text copy: rows changed since it was written, and when the screen last changed.
    this.staleRows = new Set();
    this.lastChange = 0;
    this.textTimer = null;
    this.blinkTimer = null;
  }

  // The canvas drawn at `drawn` pixels per screen pixel (whole, so that glyphs stay sharp
  // squares); `smooth` when the browser scales that to a size between whole ones.
  resize(drawn, smooth) {
    this.canvas.classList.toggle('smooth', smooth);
    if (drawn === this.drawn && this.canvas.width === SCREEN_WIDTH * drawn) return;
    this.drawn = drawn;
    this.canvas.width = SCREEN_WIDTH * drawn;  // clears the canvas and its context's state
    this.canvas.height = SCREEN_HEIGHT * drawn;
    this.context.imageSmoothingEnabled = false;
    this.context.setTransform(drawn, 0, 0, drawn, 0, 0);
    if (this.width > 0) this.drawCells(0, ROWS, true);
  }

  drawCells(fromRow, toRow, all, cells = this.cells) {
    const cellWidth = SCREEN_WIDTH / this.width;
    let changed = false;
    for (let r = fromRow; r < toRow; ++r) {
      for (let c = 0; c < this.width; ++c) {
        const at = r * MAX_COLUMNS + c;
        const byte = cells[at];
        if (!all && byte === this.cells[at]) continue;
        this.cells[at] = byte;
        changed = true;
        this.staleRows.add(r);
        this.context.drawImage(this.atlas, byte * GLYPH_WIDTH, 0, GLYPH_WIDTH, GLYPH_HEIGHT,
                               c * cellWidth, r * GLYPH_HEIGHT, cellWidth, GLYPH_HEIGHT);
      }
    }
    return changed;
  }

  // `cells` holds every row's cells (all MAX_COLUMNS of them) whatever the width; only the
  // first `width` of a row are shown.
  present(cells, width, row, column, visible, firstLine, lastLine) {
    const full = width !== this.width;
    this.width = width;
    if (full) for (let r = 0; r < ROWS; ++r) this.staleRows.add(r);
    if (this.drawCells(0, ROWS, full, cells) || full) this.textChanged();
    this.placeCursor(row, column, visible, firstLine, lastLine);
    ++this.frames;
  }

  textChanged() {
    this.lastChange = performance.now();
    if (this.textTimer === null) this.textTimer = setTimeout(() => this.writeText(), TEXT_STILL_MS);
  }

  writeText() {
    const still = performance.now() - this.lastChange;
    if (still < TEXT_STILL_MS) {
      this.textTimer = setTimeout(() => this.writeText(), TEXT_STILL_MS - still);
      return;
    }
    this.textTimer = null;
    for (const r of this.staleRows) {
      const text = this.rowText(r);
      // A row written again with the same text would be announced again.
      if (this.lines[r].textContent !== text) this.lines[r].textContent = text;
    }
    this.staleRows.clear();
  }

  rowText(r) {
    let line = '';
    for (let c = 0; c < this.width; ++c) line += this.toText(this.cells[r * MAX_COLUMNS + c]);
    return line;
  }

  placeCursor(row, column, visible, firstLine, lastLine) {
    const style = this.cursorElement.style;
    if (!visible) {
      if (style.display !== 'none') style.display = 'none';
      this.blink(false);
      return;
    }
    const first = Math.max(0, Math.min(7, firstLine));
    const last = Math.max(first, Math.min(7, lastLine));
    const percent = (part, whole) => `${(100 * part) / whole}%`;
    const place = {
      left: percent(column - 1, this.width),
      width: percent(1, this.width),
      top: percent((row - 1) * GLYPH_HEIGHT + first * PIXELS_PER_CURSOR_LINE, SCREEN_HEIGHT),
      height: percent((last - first + 1) * PIXELS_PER_CURSOR_LINE, SCREEN_HEIGHT),
      display: 'block',
    };
    // Only what changed is touched: an unchanged style costs the page no restyle.
    for (const [name, value] of Object.entries(place)) if (style[name] !== value) style[name] = value;
    this.blink(true);
  }

  // The blink is a class toggled by a timer, twice each cycle, while the cursor shows.
  blink(on) {
    if (on && this.blinkTimer === null) {
      this.blinkTimer = setInterval(() => this.cursorElement.classList.toggle('off'), BLINK_HALF_MS);
    } else if (!on && this.blinkTimer !== null) {
      clearInterval(this.blinkTimer);
      this.blinkTimer = null;
      this.cursorElement.classList.remove('off');
    }
  }

  // The text of the screen as it is drawn now, one string per row (the text copy may lag it
  // by a moment).
  text() {
    const rows = [];
    for (let r = 0; r < ROWS; ++r) rows.push(this.rowText(r));
    return rows;
  }
}
