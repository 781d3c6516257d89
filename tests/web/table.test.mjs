// The table the player takes out of the page and brings into it: the same SCORE.DTA bytes
// the terminal game reads and writes.
import assert from 'node:assert/strict';
import { mkdtemp, open, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { chromium } from 'playwright-core';

import { chromiumPath, openGame, screenText, serve, waitForText } from './harness.mjs';
import { servedPageAndBrowser } from './suite.mjs';
import {
  TABLE_CONTINUE, TITLE_PROMPT, quickLevelToPlayAgain, row, storedTable, tableBytes, tableLine,
} from './player.mjs';

const env = servedPageAndBrowser();

async function upload(page, text, name = 'SCORE.DTA') {
  await page.setInputFiles('#upload-table', {
    name, mimeType: 'application/octet-stream', buffer: Buffer.from(text, 'latin1'),
  });
}

async function tableMessage(page, pattern) {
  await page.waitForFunction((s) => new RegExp(s).test(document.getElementById('table-message').textContent),
                             pattern.source);
  return page.textContent('#table-message');
}

// Downloaded as a player does while the game runs: Alt+P to the buttons (the first is
// Download, opened over the screen where the panel lies below it), then Enter.
async function downloaded(page) {
  await page.keyboard.press('Alt+P');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'download-table');
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 10000 }),
                                        page.keyboard.press('Enter')]);
  assert.equal(download.suggestedFilename(), 'SCORE.DTA');
  return (await readFile(await download.path())).toString('latin1');
}

const GAME_LIMIT = 65536;
const TEN_EMPTY = '"",0,0,0\r\n'.repeat(9);

test('a loaded table is played into and downloads with the same bytes', async () => {
  const context = await env.browser.newContext({ acceptDownloads: true });
  const page = await openGame(context, env.server.url);
  // The first visit has the ten empty records supplied beside the page.
  assert.equal(await storedTable(page), tableBytes([]));

  const brought = tableBytes([['Kim', 3, 120, 25], ['Lee', 2, 300, 30], ['Max', 1, 10, 5]]);
  await upload(page, brought);
  await page.waitForFunction(() => /^Loaded SCORE\.DTA/.test(document.getElementById('table-message').textContent));
  assert.equal(await storedTable(page), brought);


  // The game reads the loaded table: level 1 with 0 points goes in below Max.
  await quickLevelToPlayAgain(page, 'Ned');
  await page.keyboard.type('N');
  await waitForText(page, TABLE_CONTINUE);
  assert.equal(await row(page, 11), tableLine('Kim', 3, 120, 25, false));
  assert.equal(await row(page, 13), tableLine('Max', 1, 10, 5, false));
  assert.equal(await row(page, 14), tableLine('Ned', 1, 0, 0, true));
  const played = tableBytes([['Kim', 3, 120, 25], ['Lee', 2, 300, 30], ['Max', 1, 10, 5], ['Ned', 1, 0, 0]]);
  await page.waitForFunction(async (want) => String.fromCharCode(...(await window.kcPage.table.stored())) === want,
                             played, { timeout: 15000 });

  assert.equal(await downloaded(page), played);
  await context.close();
});

test('the game ends on the page as on a terminal: quit, or the one line of a fatal error', async () => {
  const context = await env.browser.newContext();
  // Choice 17 of the level menu quits.
  const quitting = await openGame(context, env.server.url);
  await waitForText(quitting, 'PRESS THE SPACE BAR TO PLAY', 60000);
  await quitting.keyboard.press('Space');
  await waitForText(quitting, 'Enter the number of your choice');
  await quitting.keyboard.type('17 ');
  await quitting.waitForFunction(() => !window.kcPage.running);
  assert.equal(await quitting.textContent('#gate'), 'The game has ended.');
  assert.equal(await quitting.isVisible('#gate'), true);
  await quitting.close();

  // The table gone from under the game: at the table it stops with the report that names it.
  const page = await openGame(context, env.server.url);
  await quickLevelToPlayAgain(page, 'Ola');
  await page.evaluate(() => window.kcPage.module.FS.unlink('/SCORE.DTA'));
  await page.keyboard.type('N');
  await page.waitForFunction(() => !window.kcPage.running, null, { timeout: 15000 });
  assert.match(await page.textContent('#gate'), /^keycascade: .*SCORE\.DTA/);
  // Nothing was written in its place.
  assert.equal(await storedTable(page), tableBytes([]));
  await page.close();

  // A short table is found before the title: no game is begun whose result could not be kept.
  const early = await context.newPage();
  await early.goto(env.server.url);
  await early.waitForFunction(() => document.getElementById('gate').textContent === 'Press a key to start');
  await early.evaluate(() => window.kcPage.module.FS.writeFile('/SCORE.DTA', '"Al",1,2\r\n\x1a'));
  await early.keyboard.press('Enter');
  await early.waitForFunction(() => /^keycascade: .*SCORE\.DTA/.test(document.getElementById('gate').textContent),
                              null, { timeout: 15000 });
  assert.match(await screenText(early), /^\s*$/, 'the title never began');
  await context.close();
});

describe('a file the player loads', () => {
  let folder;
  before(async () => {
    folder = await mkdtemp(join(tmpdir(), 'keycascade-upload-'));
  });
  after(() => rm(folder, { recursive: true, force: true }));

  test('is judged by the game\'s own reader, and no more of it is read than a table can hold', async (t) => {
    // 600 MB that take no room: a sparse file, chosen by its path as a player would.
    const huge = join(folder, 'huge.dta');
    const handle = await open(huge, 'w');
    await handle.truncate(600 * 1024 * 1024);
    await handle.close();
    const cases = [
      { what: 'a table that ends early', name: 'SCORE.DTA', text: '"Oops",1,2\r\n\x1a',
        message: 'Not loaded: SCORE.DTA ends after 3 of the 40 items; ' +
                 'it must hold the ten records of the top-ten table.' },
      // The whole file would parse, but the game reads no further than its limit and stops
      // there: the page must not take what the game then refuses at every start.
      { what: 'a first name of 70,000 characters', name: 'long.dta',
        text: `"${'x'.repeat(70000)}",1,2,3\r\n${TEN_EMPTY}\x1a`,
        message: `Not loaded: long.dta holds more than ${GAME_LIMIT} bytes before its ` +
                 'last item; it must hold the ten records of the top-ten table.' },
      { what: 'a file of 600 MB', path: huge,
        message: `Not loaded: huge.dta holds ${600 * 1024 * 1024} bytes, more than the ` +
                 `${GAME_LIMIT} the game reads of a top-ten table.`,
        unread: true },
    ];
    const context = await env.browser.newContext();
    const page = await openGame(context, env.server.url);
    const kept = tableBytes([['Kim', 3, 120, 25]]);
    await upload(page, kept);
    await tableMessage(page, /^Loaded SCORE\.DTA/);
    // Every read of a file's bytes the page makes, by how many bytes it asks for.
    await page.evaluate(() => {
      window.bytesRead = [];
      for (const method of ['arrayBuffer', 'text', 'stream', 'bytes']) {
        const original = Blob.prototype[method];
        if (!original) continue;
        Blob.prototype[method] = function read(...rest) {
          window.bytesRead.push(this.size);
          return original.apply(this, rest);
        };
      }
      const readAs = FileReader.prototype.readAsArrayBuffer;
      FileReader.prototype.readAsArrayBuffer = function read(blob) {
        window.bytesRead.push(blob.size);
        return readAs.call(this, blob);
      };
    });
    for (const c of cases) {
      await page.evaluate(() => {
        window.bytesRead = [];
        document.getElementById('table-message').textContent = '';
      });
      const started = Date.now();
      if (c.path) await page.setInputFiles('#upload-table', c.path);
      else await upload(page, c.text, c.name);
      assert.equal(await tableMessage(page, /^Not loaded/), c.message, c.what);
      t.diagnostic(`${c.what}: refused ${Date.now() - started} ms after it was chosen`);
      const reads = await page.evaluate(() => window.bytesRead);
      if (c.unread) assert.deepEqual(reads, [], `${c.what}: nothing of it is read`);
      else assert.ok(reads.every((size) => size <= GAME_LIMIT + 16 * 1024), `${c.what}: reads ${reads}`);
      assert.equal(await storedTable(page), kept, `${c.what}: the stored table stays`);
    }
    // The game still starts with the table it had.
    await page.reload();
    await page.waitForFunction(() => document.getElementById('gate').textContent === 'Press a key to start');
    await page.keyboard.press('Enter');
    await waitForText(page, TITLE_PROMPT, 60000);
    await context.close();
  });
});

describe('a save the browser refuses', () => {
  // The site's data cleared under the page closes its database for it: the tab opens it
  // again and saves there, as often as it is cleared.
  test('(the site\'s data cleared) is saved in the store opened again', async () => {
    const context = await env.browser.newContext();
    const page = await openGame(context, env.server.url);
    const clear = async () => {
      const session = await page.context().newCDPSession(page);
      await session.send('Storage.clearDataForOrigin',
                         { origin: new URL(env.server.url).origin, storageTypes: 'indexeddb' });
      await session.detach();
    };
    // Read past the page's own connection, as another tab would (once the clearing, which
    // closes every connection, is over).
    const inStorage = () => page.evaluate(async () => {
      for (;;) {
        try {
          return await readStored();
        } catch (error) {
          if (error.name !== 'AbortError') throw error;
          await new Promise((wake) => setTimeout(wake, 20));
        }
      }
    });
    await page.evaluate(() => {
      window.readStored = () => new Promise((done, fail) => {
        const opening = indexedDB.open('keycascade', 1);
        opening.onupgradeneeded = () => opening.result.createObjectStore('files');
        opening.onerror = () => fail(opening.error);
        opening.onsuccess = () => {
          const get = opening.result.transaction('files').objectStore('files').get('SCORE.DTA');
          get.onsuccess = () => {
            opening.result.close();
            done(get.result ? String.fromCharCode(...new Uint8Array(get.result)) : null);
          };
          get.onerror = () => fail(get.error);
        };
      });
    });
    for (const [round, name] of [[1, 'Ned'], [2, 'Ola']]) {
      await quickLevelToPlayAgain(page, name, { fromMenu: round > 1 });
      await clear();
      assert.equal(await inStorage(), null, `round ${round}: cleared`);
      await page.keyboard.type('N');
      await waitForText(page, TABLE_CONTINUE);
      const want = round === 1 ? tableBytes([['Ned', 1, 0, 0]]) : tableBytes([['Ned', 1, 0, 0], ['Ola', 1, 0, 0]]);
      await page.waitForFunction(() => window.kcPage.table.release === null);
      assert.equal(await inStorage(), want, `round ${round}`);
      assert.equal(await page.textContent('#table-message'), '');
      await page.keyboard.press('Space');
    }
    await context.close();
  });

  // Writes that fail (a full disk, say) after the game has placed its result.
  const spoilers = [
    // Reads still work, so another tab's save still reaches this one.
    { what: 'writes that fail', othersStillSave: true, spoil: (page) => page.evaluate(() => {
      IDBObjectStore.prototype.put = () => {
        throw new DOMException('the disk is full', 'QuotaExceededError');
      };
    }) },
  ];
  for (const { what, spoil, othersStillSave } of spoilers) {
    test(`(${what}) still lets the player download the table with the new result`, async () => {
      const context = await env.browser.newContext({ acceptDownloads: true });
      const page = await openGame(context, env.server.url);
      await quickLevelToPlayAgain(page, 'Ned');
      await spoil(page);
      await page.keyboard.type('N');
      await waitForText(page, TABLE_CONTINUE);
      assert.equal(await tableMessage(page, /could not be saved/),
                   'The table could not be saved in this browser; download it to keep it.');
      assert.equal(await downloaded(page), tableBytes([['Ned', 1, 0, 0]]));
      if (othersStillSave) {
        // Another tab saves (its table, as the browser still has it): the copy here follows
        // it, but the download stays the table that holds the result the browser lost.
        await page.evaluate(() => new BroadcastChannel('keycascade-table').postMessage('saved'));
        await page.waitForFunction((want) => String.fromCharCode(...window.kcPage.module.FS.readFile('/SCORE.DTA')) === want,
                                   tableBytes([]));
        assert.equal(await downloaded(page), tableBytes([['Ned', 1, 0, 0]]));
      }
      await context.close();
    });
  }
});

// A page served over plain http from a name that is not localhost has no Web Locks; the
// table's lock is then the lease kept in IndexedDB.
describe('two tabs on a plain-http origin', () => {
  const HOST = 'keycascade.test';
  const plain = {};
  before(async () => {
    plain.server = await serve();
    const args = [`--host-resolver-rules=MAP ${HOST} 127.0.0.1`];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    plain.browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args });
    plain.url = `http://${HOST}:${new URL(plain.server.url).port}/`;
  });
  after(async () => {
    await plain.browser?.close();
    await plain.server?.close();
  });

  // A page of the origin without a game that takes the table's lock and keeps it until told.
  async function holdLock(context) {
    const holder = await context.newPage();
    await holder.goto(`${plain.url}page.css`);
    await holder.evaluate(async () => {
      const { LeaseLock } = await import('/table.js');
      const database = await new Promise((resolve, reject) => {
        const opening = indexedDB.open('keycascade', 1);
        opening.onsuccess = () => resolve(opening.result);
        opening.onerror = () => reject(opening.error);
      });
      window.lease = new LeaseLock(database);
      await new Promise((held) => {
        window.lease.request(() => new Promise((release) => {
          window.letGo = release;
          held();
        }));
      });
    });
    return holder;
  }

  function leaseRecord(page) {
    return page.evaluate(async () => {
      const { LEASE_KEY } = await import('/table.js');
      const database = await new Promise((resolve, reject) => {
        const opening = indexedDB.open('keycascade', 1);
        opening.onsuccess = () => resolve(opening.result);
        opening.onerror = () => reject(opening.error);
      });
      const reading = database.transaction('files').objectStore('files').get(LEASE_KEY);
      const lease = await new Promise((resolve) => { reading.onsuccess = () => resolve(reading.result); });
      database.close();
      return lease ?? null;
    });
  }

  async function twoGamesAtPlayAgain(context) {
    const tabs = [await openGame(context, plain.url), await openGame(context, plain.url)];
    assert.deepEqual(await tabs[0].evaluate(() => [isSecureContext, 'locks' in navigator]), [false, false],
                     'the origin has no Web Locks');
    await Promise.all([quickLevelToPlayAgain(tabs[0], 'Ann'), quickLevelToPlayAgain(tabs[1], 'Bob')]);
    // Each tab tells when its game asks for the table's lock.
    for (const tab of tabs) {
      await tab.evaluate(() => {
        const table = window.kcPage.table;
        const lock = table.lock.bind(table);
        window.lockAsked = false;
        table.lock = () => {
          window.lockAsked = true;
          return lock();
        };
      });
    }
    return tabs;
  }

  test('a lease is taken when free or run out, and a holder that lost its lease cannot write', async () => {
    const context = await plain.browser.newContext();
    const page = await context.newPage();
    await page.goto(`${plain.url}page.css`);  // the origin, without a game
    const outcome = await page.evaluate(async () => {
      const { LEASE_KEY, LEASE_MS, TableStore } = await import('/table.js');
      // No game here: its file system is not needed.
      const table = new TableStore({ writeFile() {}, readFile() {} });
      await table.open('SCORE.DTA');  // the initial table, stored under the lease
      const files = (mode) => table.database.transaction('files', mode).objectStore('files');
      const done = (r) => new Promise((resolve, reject) => {
        r.onsuccess = () => resolve(r.result);
        r.onerror = () => reject(r.error);
      });
      const result = { taken: [] };
      // Held, then lost to another tab while stalled: its write is refused and the table stays.
      const before = await table.stored();
      result.refused = await table.withLock(async () => {
        await done(files('readwrite').put({ owner: 'another tab', expires: Date.now() + LEASE_MS }, LEASE_KEY));
        try {
          await table.store(new TextEncoder().encode('a table written without the lock'));
          return 'written';
        } catch (error) {
          return error.message;
        }
      });
      result.unchanged = String(await table.stored()) === String(before);
      result.leftForOther = (await done(files('readonly').get(LEASE_KEY))).owner;
      // Leases another tab left: one that ran out, one from before the clock was set back
      // by an hour. Each is taken at once, well before a live lease would run out (a try
      // that waits holds up those after it, which then wait too).
      for (const [what, expires] of [['run out', Date.now() - 1], ['from a clock set back', Date.now() + 3600e3]]) {
        await done(files('readwrite').put({ owner: 'another tab', expires }, LEASE_KEY));
        const taken = table.withLock(async () => (await done(files('readonly').get(LEASE_KEY))).owner === table.lease.owner);
        const waited = new Promise((resolve) => setTimeout(() => resolve('still waiting'), LEASE_MS));
        result.taken.push([what, await Promise.race([taken, waited])]);
      }
      return result;
    });
    assert.deepEqual(outcome.taken, [['run out', true], ['from a clock set back', true]]);
    assert.equal(outcome.refused, 'the table lock was lost to another tab');
    assert.equal(outcome.unchanged, true, 'the stored table stays');
    assert.equal(outcome.leftForOther, 'another tab', 'the other tab\'s lease is not given back for it');
    await context.close();
  });

  const bothKept = /^"(Ann|Bob)",1,0,0\r\n"(Ann|Bob)",1,0,0\r\n("",0,0,0\r\n){8}\x1a$/;

  test('wait for a tab that holds the lock for longer than a lease, and both keep their results', async () => {
    const context = await plain.browser.newContext();
    const tabs = await twoGamesAtPlayAgain(context);
    const holder = await holdLock(context);
    const first = await leaseRecord(holder);
    assert.ok(first, 'the holder has its lease');
    await Promise.all(tabs.map((tab) => tab.keyboard.type('N')));
    await Promise.all(tabs.map((tab) => tab.waitForFunction(() => window.lockAsked)));
    // The holder renews its lease: once it has held it past the end of the first one, both
    // games are still waiting for it, not done with tables of their own.
    await holder.waitForFunction((end) => Date.now() > end, first.expires, { timeout: 15000, polling: 100 });
    const renewed = await leaseRecord(holder);
    assert.equal(renewed.owner, first.owner, 'the lease is still the holder\'s');
    assert.ok(renewed.expires > first.expires, 'and it was renewed');
    for (const tab of tabs) {
      assert.doesNotMatch(await screenText(tab), new RegExp(TABLE_CONTINUE), 'a game went past the lock');
    }
    await holder.evaluate(() => window.letGo());
    await Promise.all(tabs.map((tab) => waitForText(tab, TABLE_CONTINUE)));
    await tabs[0].waitForFunction(async () => {
      const text = String.fromCharCode(...(await window.kcPage.table.stored()));
      return text.includes('"Ann"') && text.includes('"Bob"');
    }, null, { timeout: 15000 });
    assert.match(await storedTable(tabs[0]), bothKept);
    assert.equal(await tabs[0].textContent('#table-message'), '', 'no notice about tabs');
    await context.close();
  });

  test('go on once the lease of a tab that died holding it has run out', async () => {
    const context = await plain.browser.newContext();
    const tabs = await twoGamesAtPlayAgain(context);
    const holder = await holdLock(context);
    const dead = await leaseRecord(holder);
    // The renderer killed: no page-hide, no giving back; only the lease's end frees it.
    const session = await context.newCDPSession(holder);
    const crashed = holder.waitForEvent('crash');
    session.send('Page.crash').catch(() => {});
    await crashed;
    await Promise.all(tabs.map((tab) => tab.keyboard.type('N')));
    await Promise.all(tabs.map((tab) => waitForText(tab, TABLE_CONTINUE)));
    const done = await tabs[0].evaluate(() => Date.now());
    assert.ok(done >= dead.expires, `a game went on ${dead.expires - done} ms before the dead tab's lease ended`);
    await tabs[0].waitForFunction(async () => {
      const text = String.fromCharCode(...(await window.kcPage.table.stored()));
      return text.includes('"Ann"') && text.includes('"Bob"');
    }, null, { timeout: 15000 });
    assert.match(await storedTable(tabs[0]), bothKept);
    await context.close();
  });
});
