// SCORE.DTA in the browser. The bytes live in IndexedDB, shared by every tab of the page;
// the game reads and writes a copy in its own memory file system. The table's Web Lock
// guards every read-place-write across tabs: the game's own lock becomes this one (see
// src/web/table_lock.cpp), and loading a table takes it too.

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

function openDatabase() {
  const opening = indexedDB.open(DATABASE, 1);
  opening.onupgradeneeded = () => opening.result.createObjectStore(STORE);
  return request(opening);
}

export class TableStore {
  constructor(fs) {
    this.fs = fs;
    this.database = null;
    this.release = null;  // lets go of the lock the game holds, or null
    this.changes = new BroadcastChannel('keycascade-table');
    // Another tab saved a table: the copy here follows, unless the game is inside its own
    // read-place-write (it then reads the stored table afresh anyway).
    this.changes.onmessage = () => {
      if (!this.release) this.refresh();
    };
  }

  async stored() {
    const transaction = this.database.transaction(STORE, 'readonly');
    const bytes = await request(transaction.objectStore(STORE).get(KEY));
    return bytes ? new Uint8Array(bytes) : null;
  }

  store(bytes) {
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
    this.database = await openDatabase();
    await navigator.locks.request(LOCK, async () => {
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

  // The game's lock: resolved once the lock is held and the copy is the stored table.
  lock() {
    return new Promise((held, failed) => {
      navigator.locks
        .request(LOCK, async () => {
          try {
            const bytes = await this.stored();
            if (bytes) this.fs.writeFile(PATH, bytes);
          } catch (error) {
            failed(error);
            return;
          }
          await new Promise((release) => {
            this.release = release;
            held();
          });
        })
        .catch(failed);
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
      .catch((error) => console.error('keycascade: the table was not saved', error))
      .finally(() => {
        this.release = null;
        release();
      });
  }

  // The stored bytes, for the player to download.
  async download() {
    return navigator.locks.request(LOCK, () => this.stored());
  }

  // A table the player chose replaces the stored one and the game's copy.
  async upload(bytes) {
    await navigator.locks.request(LOCK, async () => {
      await this.store(bytes);
      this.fs.writeFile(PATH, bytes);
    });
    this.changes.postMessage('saved');
  }
}
