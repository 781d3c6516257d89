// SCORE.DTA in the browser. The bytes live in IndexedDB, shared by every tab of the page;
// the game reads and writes a copy in its own memory file system. The table's Web Lock
// guards every read-place-write across tabs: the game's own lock becomes this one (see
// src/web/flock_to_page_lock.cpp), and loading a table takes it too.

const DATABASE = 'keycascade';
const STORE = 'files';
const KEY = 'SCORE.DTA';
const LOCK = 'keycascade-score-table';
const PATH = '/SCORE.DTA';

function request(r) {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

// The table's lock. Web Locks need a secure context (https, or localhost); a page served
// otherwise keeps its own tab's read-place-writes apart and says that tabs are not.
let localChain = Promise.resolve();
function withLock(callback) {
  if (navigator.locks) return navigator.locks.request(LOCK, callback);
  const run = localChain.then(() => callback());
  localChain = run.catch(() => {});
  return run;
}

function openDatabase() {
  const opening = indexedDB.open(DATABASE, 1);
  opening.onupgradeneeded = () => opening.result.createObjectStore(STORE);
  return request(opening);
}

export class TableStore {
  // `notice` shows the player a line about the table (a save that failed, say).
  constructor(fs, notice = () => {}) {
    this.fs = fs;
    this.notice = notice;
    this.database = null;  // null: the browser keeps nothing, the table lives in `memory`
    this.memory = null;
    this.release = null;  // lets go of the lock the game holds, or null
    // Another tab saved a table: the copy here follows, unless the game is inside its own
    // read-place-write (it then reads the stored table afresh anyway).
    this.changes = typeof BroadcastChannel === 'function'
      ? new BroadcastChannel('keycascade-table')
      : { postMessage() {} };
    this.changes.onmessage = () => {
      if (!this.release) this.refresh();
    };
  }

  async stored() {
    if (!this.database) return this.memory;
    const transaction = this.database.transaction(STORE, 'readonly');
    const bytes = await request(transaction.objectStore(STORE).get(KEY));
    return bytes ? new Uint8Array(bytes) : null;
  }

  store(bytes) {
    if (!this.database) {
      this.memory = bytes;
      return Promise.resolve();
    }
    return new Promise((resolve, reject) => {
      const transaction = this.database.transaction(STORE, 'readwrite');
      transaction.objectStore(STORE).put(bytes, KEY);
      // Resolved only once the bytes are committed, so that the lock is let go after them.
      transaction.oncomplete = () => resolve();
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error);
    });
  }

  // The stored table into the game's file system; on the first visit the initial table
  // supplied beside the page becomes the stored one.
  async open(initialUrl) {
    try {
      this.database = await openDatabase();
    } catch (error) {
      this.notice('This browser keeps no data for the page: the table lasts until it is closed.');
    }
    if (!navigator.locks) this.notice('Served without https: two tabs must not finish at once.');
    await withLock(async () => {
      let bytes = await this.stored();
      if (!bytes) {
        const response = await fetch(initialUrl);
        if (!response.ok) throw new Error(`the initial table ${initialUrl} is missing`);
        bytes = new Uint8Array(await response.arrayBuffer());
        await this.store(bytes);
      }
      this.fs.writeFile(PATH, bytes);
    });
  }

  async refresh() {
    const bytes = await this.stored();
    if (bytes && !this.release) this.fs.writeFile(PATH, bytes);
  }

  // The game's lock: resolved once the lock is held and the copy is the stored table. When
  // the stored table cannot be read the game goes on with its copy, as it goes on without a
  // lock where none can be taken.
  lock() {
    return new Promise((held) => {
      withLock(async () => {
        try {
          const bytes = await this.stored();
          if (bytes) this.fs.writeFile(PATH, bytes);
        } catch (error) {
          console.error('keycascade: the stored table could not be read', error);
        }
        await new Promise((release) => {
          this.release = release;
          held();
        });
      }).catch((error) => {
        console.error('keycascade: the table lock failed', error);
        held();
      });
    });
  }

  // The game let go of its lock: its table (rewritten or not) is saved, then the lock goes.
  unlock() {
    const release = this.release;
    if (!release) return;
    let bytes = null;
    try {
      bytes = this.fs.readFile(PATH);
    } catch (error) {
      bytes = null;  // no table to save
    }
    const saved = bytes ? this.store(new Uint8Array(bytes)) : Promise.resolve();
    saved
      .then(() => this.changes.postMessage('saved'))
      .catch((error) => {
        console.error('keycascade: the table was not saved', error);
        this.notice('The table could not be saved in this browser; download it to keep it.');
      })
      .finally(() => {
        this.release = null;
        release();
      });
  }

  // The stored bytes, for the player to download.
  async download() {
    return withLock(() => this.stored());
  }

  // A table the player chose replaces the stored one and the game's copy.
  async upload(bytes) {
    await withLock(async () => {
      await this.store(bytes);
      this.fs.writeFile(PATH, bytes);
    });
    this.changes.postMessage('saved');
  }
}
