// The built page's extra files, made from what scripts/build-web.sh put together in the
// directory given: the screen's counts of rows and columns, the game's own, written into the
// page's scripts; the app icons (drawn with the game's own font), the web app manifest,
// the offline worker's list of files and its version (a digest of them, so that each build
// replaces the one before), and a brotli and a gzip copy of each file that shrinks, which
// web/serve.py sends to browsers that take them.
// Usage: node scripts/web-assets.mjs DIRECTORY
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, deflateSync, gzipSync } from 'node:zlib';

import { GLYPH_HEIGHT, GLYPH_WIDTH } from '../web/layout.js';

const out = process.argv[2];
if (!out) throw new Error('usage: node scripts/web-assets.mjs DIRECTORY');
const root = join(dirname(fileURLToPath(import.meta.url)), '..');

// --- The screen's rows and columns, as the game declares them.
const screenModel = readFileSync(join(root, 'src/console/screen_model.h'), 'utf8');
function gameConstant(name) {
  const match = new RegExp(`\\b${name} = ([0-9]+);`).exec(screenModel);
  if (!match) throw new Error(`src/console/screen_model.h declares no ${name}`);
  return Number(match[1]);
}
const rows = gameConstant('kRows');
const columns = gameConstant('kMaxColumns');

// `pattern` must match in the built file, so that a renamed line fails the build.
function fillIn(name, pattern, replacement) {
  const text = readFileSync(join(out, name), 'utf8');
  if (!pattern.test(text)) throw new Error(`${name} has no line for ${pattern}`);
  writeFileSync(join(out, name), text.replace(pattern, replacement));
}
fillIn('layout.js', /^export const SCREEN_ROWS = .*;$/m, `export const SCREEN_ROWS = ${rows};`);
fillIn('layout.js', /^export const SCREEN_COLUMNS = .*;$/m, `export const SCREEN_COLUMNS = ${columns};`);
const description = `A touch-typing tutor game on an ${columns} x ${rows} PC text screen.`;
fillIn('index.html', /<meta name="description" content="[^"]*">/, `<meta name="description" content="${description}">`);
const GREY = [0xaa, 0xaa, 0xaa];

// --- PNG, RGB, 8 bits a channel, unfiltered rows.
const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

function png(width, height, pixelAt) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;  // bits a channel
  header[9] = 2;  // RGB
  const rows = Buffer.alloc(height * (1 + 3 * width));
  for (let y = 0; y < height; ++y) {
    const at = y * (1 + 3 * width);
    rows[at] = 0;  // no filter
    for (let x = 0; x < width; ++x) rows.set(pixelAt(x, y), at + 1 + 3 * x);
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header), chunk('IDAT', deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0)),
  ]);
}

// The icon: a K of the game's font as its 40-column title draws it (twice as wide), grey on
// black, `share` of the icon's height. A maskable icon, which the system may crop to a circle,
// keeps the K within its middle: a square of half its size lies inside the smallest circle.
function icon(font, size, share) {
  const glyph = 'K'.charCodeAt(0);
  const scale = Math.floor((size * share) / GLYPH_HEIGHT);
  const width = 2 * GLYPH_WIDTH * scale;
  const height = GLYPH_HEIGHT * scale;
  const left = Math.floor((size - width) / 2);
  const top = Math.floor((size - height) / 2);
  return png(size, size, (x, y) => {
    const gx = Math.floor((x - left) / (2 * scale));
    const gy = Math.floor((y - top) / scale);
    if (gx < 0 || gx >= GLYPH_WIDTH || gy < 0 || gy >= GLYPH_HEIGHT) return [0, 0, 0];
    return font[glyph * GLYPH_HEIGHT + gy] & (0x80 >> gx) ? GREY : [0, 0, 0];
  });
}

const ICONS = [
  { size: 192, share: 0.75, purpose: 'any', file: 'icon-192.png' },
  { size: 512, share: 0.75, purpose: 'any', file: 'icon-512.png' },
  { size: 512, share: 0.5, purpose: 'maskable', file: 'icon-maskable-512.png' },
];
const font = readFileSync(join(out, 'cp437-8x16.bin'));
for (const { size, share, file } of ICONS) writeFileSync(join(out, file), icon(font, size, share));

const manifest = {
  // The app's identity, whatever address it is started from.
  id: './',
  name: 'Keycascade',
  short_name: 'Keycascade',
  description,
  start_url: './',
  scope: './',
  display: 'standalone',
  background_color: '#000000',
  theme_color: '#000000',
  icons: ICONS.map(({ size, purpose, file }) => ({
    src: file, sizes: `${size}x${size}`, type: 'image/png', purpose,
  })),
};
writeFileSync(join(out, 'manifest.webmanifest'), `${JSON.stringify(manifest, null, 2)}\n`);

// --- The offline worker: every file the page loads, and a version that changes with them.
const COMPRESSED = /\.(br|gz)$/;
const pageFiles = readdirSync(out)
  .filter((name) => !COMPRESSED.test(name) && name !== 'sw.js' && name !== 'LICENSE')
  .sort();
const digest = createHash('sha256');
for (const name of pageFiles) digest.update(name).update('\0').update(readFileSync(join(out, name)));
const version = digest.digest('hex').slice(0, 16);
const worker = readFileSync(join(out, 'sw.js'), 'utf8')
  .replace(/^const VERSION = .*;$/m, `const VERSION = '${version}';`)
  // The page itself is kept as './', the address it is opened at: listed a second time as
  // index.html it would be fetched twice.
  .replace(/^const FILES = .*;$/m,
           `const FILES = ${JSON.stringify(['./', ...pageFiles.filter((name) => name !== 'index.html')])};`);
if (!worker.includes(version)) throw new Error('sw.js has no VERSION line to fill in');
writeFileSync(join(out, 'sw.js'), worker);

// --- Compressed copies, where they are smaller (the icons are compressed already).
let plain = 0;
let brotli = 0;
for (const name of readdirSync(out)) {
  if (COMPRESSED.test(name) || name.endsWith('.png')) continue;
  const bytes = readFileSync(join(out, name));
  const br = brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  });
  const gz = gzipSync(bytes, { level: 9 });
  plain += bytes.length;
  brotli += Math.min(br.length, bytes.length);
  if (br.length < bytes.length) writeFileSync(join(out, `${name}.br`), br);
  if (gz.length < bytes.length) writeFileSync(join(out, `${name}.gz`), gz);
}
console.log(`web-assets: version ${version}; ${plain} bytes, ${brotli} with brotli`);
