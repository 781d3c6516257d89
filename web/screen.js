// The PC text screen on a canvas: 80 x 25 cells of 8 x 16 pixels (40 x 25 drawn twice as
// wide), light grey on black, glyphs from the PC font; the cursor blinking over it; and the
// same text in the document, one line per row.

const ROWS = 25;
const MAX_COLUMNS = 80;
const GLYPH_WIDTH = 8;
const GLYPH_HEIGHT = 16;
const SCREEN_WIDTH = MAX_COLUMNS * GLYPH_WIDTH;
const SCREEN_HEIGHT = ROWS * GLYPH_HEIGHT;
const FOREGROUND = [0xaa, 0xaa, 0xaa];
// The cursor's shape counts lines 0 to 7 of a cell, as on a PC's colour adapter; each is two
// of the font's sixteen pixel rows.
const PIXELS_PER_CURSOR_LINE = GLYPH_HEIGHT / 8;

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
  constructor({ display, canvas, cursor, text, font, toText }) {
    this.display = display;
    this.canvas = canvas;
    this.cursorElement = cursor;
    this.atlas = glyphAtlas(font);
    this.context = canvas.getContext('2d', { alpha: false });
    this.context.imageSmoothingEnabled = false;
    this.toText = toText;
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
    this.fit();
    addEventListener('resize', () => this.fit());
  }

  // Whole device pixels per screen pixel, as many as the window allows, so that every pixel
  // of a glyph stays a sharp square.
  fit() {
    const ratio = devicePixelRatio || 1;
    const room = Math.min((innerWidth * ratio) / SCREEN_WIDTH,
                          ((innerHeight - 40) * ratio) / SCREEN_HEIGHT);
    const scale = Math.max(1, Math.floor(room));
    this.canvas.style.width = `${(SCREEN_WIDTH * scale) / ratio}px`;
    this.canvas.style.height = `${(SCREEN_HEIGHT * scale) / ratio}px`;
  }

  // `cells` holds 25 rows of 80 bytes whatever the width; only the first `width` of a row
  // are shown.
  present(cells, width, row, column, visible, firstLine, lastLine) {
    const full = width !== this.width;
    this.width = width;
    const cellWidth = SCREEN_WIDTH / width;
    for (let r = 0; r < ROWS; ++r) {
      let changed = full;
      for (let c = 0; c < width; ++c) {
        const at = r * MAX_COLUMNS + c;
        const byte = cells[at];
        if (!full && byte === this.cells[at]) continue;
        this.cells[at] = byte;
        changed = true;
        this.context.drawImage(this.atlas, byte * GLYPH_WIDTH, 0, GLYPH_WIDTH, GLYPH_HEIGHT,
                               c * cellWidth, r * GLYPH_HEIGHT, cellWidth, GLYPH_HEIGHT);
      }
      if (changed) this.lines[r].textContent = this.rowText(r);
    }
    this.placeCursor(row, column, visible, firstLine, lastLine);
    ++this.frames;
  }

  rowText(r) {
    let line = '';
    for (let c = 0; c < this.width; ++c) line += this.toText(this.cells[r * MAX_COLUMNS + c]);
    return line;
  }

  placeCursor(row, column, visible, firstLine, lastLine) {
    const style = this.cursorElement.style;
    if (!visible) {
      style.display = 'none';
      return;
    }
    const first = Math.max(0, Math.min(7, firstLine));
    const last = Math.max(first, Math.min(7, lastLine));
    const percent = (part, whole) => `${(100 * part) / whole}%`;
    style.display = 'block';
    style.left = percent(column - 1, this.width);
    style.width = percent(1, this.width);
    style.top = percent((row - 1) * GLYPH_HEIGHT + first * PIXELS_PER_CURSOR_LINE, SCREEN_HEIGHT);
    style.height = percent((last - first + 1) * PIXELS_PER_CURSOR_LINE, SCREEN_HEIGHT);
  }

  // The text of the screen as it stands, one string per row (for tests and copying).
  text() {
    return this.lines.map((line) => line.textContent);
  }
}
