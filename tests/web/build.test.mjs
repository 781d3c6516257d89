// What the build puts beside the page and how the local server sends it: the offline
// worker's version and file list, and the compressed copies served to browsers that take
// them. No browser needed.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { get } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

import { serve, webRoot } from './harness.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');

// A small page to build: the worker's template and the font from the sources, two files.
function pageFolder() {
  const folder = mkdtempSync(join(tmpdir(), 'kc-web-'));
  cpSync(join(root, 'web/sw.js'), join(folder, 'sw.js'));
  cpSync(join(root, 'web/font/cp437-8x16.bin'), join(folder, 'cp437-8x16.bin'));
  cpSync(join(root, 'web/layout.js'), join(folder, 'layout.js'));
  writeFileSync(join(folder, 'index.html'),
                `<!doctype html><meta name="description" content="x">${'<title>x</title>'.repeat(20)}`);
  writeFileSync(join(folder, 'page.js'), 'console.log("one");\n'.repeat(20));
  return folder;
}

function buildAssets(folder) {
  execFileSync('node', [join(root, 'scripts/web-assets.mjs'), folder], { stdio: 'ignore' });
  const worker = readFileSync(join(folder, 'sw.js'), 'utf8');
  return {
    version: /^const VERSION = '([0-9a-f]+)';$/m.exec(worker)?.[1],
    files: JSON.parse(/^const FILES = (.*);$/m.exec(worker)[1]),
  };
}

describe('the offline worker', () => {
  test('lists every file of the page and is versioned by them', () => {
    const folder = pageFolder();
    try {
      const first = buildAssets(folder);
      assert.match(first.version, /^[0-9a-f]{16}$/);
      assert.deepEqual(first.files, ['./', 'cp437-8x16.bin', 'icon-192.png', 'icon-512.png',
                                     'icon-maskable-512.png', 'layout.js', 'manifest.webmanifest', 'page.js']);
      // Built again unchanged: the same version, so a browser keeps what it has.
      assert.equal(buildAssets(folder).version, first.version);
      // One file changed: a new version, so the new build replaces the old.
      writeFileSync(join(folder, 'page.js'), 'console.log("two");\n'.repeat(20));
      assert.notEqual(buildAssets(folder).version, first.version);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });
});

function fetchRaw(url, acceptEncoding, more = {}) {
  return new Promise((done, fail) => {
    const headers = acceptEncoding === null ? { ...more } : { 'Accept-Encoding': acceptEncoding, ...more };
    get(url, { headers }, (response) => {
      const parts = [];
      response.on('data', (part) => parts.push(part));
      response.on('end', () => done({ status: response.statusCode, headers: response.headers, body: Buffer.concat(parts) }));
    }).on('error', fail);
  });
}

describe('the local server', () => {
  let server;
  before(async () => {
    server = await serve();
  });
  after(() => server?.close());

  test('sends the build\'s brotli or gzip copy to a browser that takes it, and the file otherwise', async () => {
    const cases = [
      // Accept-Encoding, the coding sent
      ['gzip, deflate, br', 'br'],
      ['br', 'br'],
      ['gzip', 'gzip'],
      ['br;q=0, gzip', 'gzip'],
      ['identity', undefined],
      [null, undefined],
    ];
    const decode = { br: brotliDecompressSync, gzip: gunzipSync, undefined: (bytes) => bytes };
    for (const file of ['keycascade.wasm', 'index.html']) {
      const plain = readFileSync(join(webRoot, file));
      for (const [accepted, coding] of cases) {
        const { headers, body } = await fetchRaw(`${server.url}${file}`, accepted);
        const where = `${file} for ${accepted}`;
        assert.equal(headers['content-encoding'], coding, where);
        assert.ok(decode[coding](body).equals(plain), where);
        if (coding) assert.ok(body.length < plain.length / 2, `${where}: ${body.length} bytes`);
        assert.equal(headers['content-type'], file.endsWith('.wasm') ? 'application/wasm' : 'text/html', where);
        assert.match(headers.vary || '', /Accept-Encoding/, where);
      }
    }
  });

  test('answers a copy it still has with 304 for its tag, and sends a file anew for another tag or coding', async () => {
    const url = `${server.url}keycascade.wasm`;
    const first = await fetchRaw(url, 'br');
    assert.equal(first.status, 200);
    assert.equal(first.headers['cache-control'], 'no-cache');
    const tag = first.headers.etag;
    assert.match(tag || '', /^".+"$/);
    const again = await fetchRaw(url, 'br', { 'If-None-Match': tag });
    assert.deepEqual([again.status, again.body.length, again.headers.etag], [304, 0, tag]);
    const cases = [
      // what the browser has, and which coding it takes
      ['"another"', 'br'],
      [tag, 'gzip'],  // the brotli copy's tag does not stand for the gzip copy
      [tag, null],
    ];
    for (const [had, coding] of cases) {
      const response = await fetchRaw(url, coding, { 'If-None-Match': had });
      assert.equal(response.status, 200, `${had} ${coding}`);
      if (coding !== 'br') assert.notEqual(response.headers.etag, tag, `${had} ${coding}`);
    }
  });
});
