// SCORE.DTA in the browser. The bytes live in IndexedDB, shared by every tab of the page;
// the game reads and writes a copy in its own memory file system. One lock for the whole
// origin guards every read-place-write across tabs: the game's own lock becomes this one (see
// src/web/flock_to_page_lock.cpp), and loading a table takes it too.

const DATABASE = 'keycascade';
const STORE = 'files';
const KEY = 'SCORE.DTA';
const LOCK = 'keycascade-score-table';
const PATH = '/SCORE.DTA';

// The lease that stands in for a Web Lock lives beside the table, in the same object store:
// a store of its own would need a new database version, which a tab still open with the old
// page would hold up.
export const LEASE_KEY = 'SCORE.DTA lock';
// A lease lasts this long unless its tab renews it; a tab that dies holding it holds up the
// others no longer than this.
export const LEASE_MS = 5000;
const RENEW_MS = 1000;
// How often a waiting tab looks whether the lease has become free, besides being told.
const RETRY_MS = 100;

// A loaded file may be this much longer than the most the game reads of a table, so that a
// file just over the game's limit still gets the game's own reason; anything longer is
// refused before a byte of it is read.
const UPLOAD_SLACK_BYTES = 16 * 1024;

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

// Resolves once the read-write transaction has committed, with what `work` (given the store
// and a way to give up) left in `outcome.value`; rejects when it aborts.
function readWrite(database, work) {
  return new Promise((resolve, reject) => {
    const transaction = database.transaction(STORE, 'readwrite');
    const outcome = { value: undefined, refusal: null };
    transaction.oncomplete = () => resolve(outcome.value);
    transaction.onabort = () => reject(transaction.error || outcome.refusal);
    work(transaction.objectStore(STORE), outcome, (refusal) => {
      outcome.refusal = refusal;
      transaction.abort();
    });
  });
}

// Web Locks need a secure context (https, or localhost).
function webLock(callback) {
  return navigator.locks.request(LOCK, callback);
}

// Where the browser keeps nothing there is no table that two tabs share, and one tab's own
// read-place-writes need only be kept apart.
function tabLock() {
  let chain = Promise.resolve();
  return (callback) => {
    const run = chain.then(() => callback());
    chain = run.catch(() => {});
    return run;
  };
}

function randomOwner() {
  // crypto.randomUUID is for secure contexts only; this serves every page.
  const words = crypto.getRandomValues(new Uint32Array(4));
  return Array.from(words, (word) => word.toString(36)).join('-');
}

// The table's lock across tabs where Web Locks are missing (a page served over plain http):
// a lease record taken in a read-write transaction, which IndexedDB runs one at a time for
// all the origin's tabs, so that two tabs never both find it free. The holder renews it while
// it works; a tab that dies stops renewing, and its lease runs out. The table's own writes
// check the lease in the same transaction (see `guard`), so a holder that lost its lease
// while it was stalled cannot write over the next holder's table.
export class LeaseLock {
  constructor(database) {
    // The database, or a function that gives it open (the table's store opens it again after
    // the browser closed it).
    this.connect = typeof database === 'function' ? database : async () => database;
    this.owner = randomOwner();
    this.held = false;
    this.local = tabLock();  // this tab's own turns, one after the other
    this.waiting = new Set();  // wakes the tries that wait for the lease
    this.freed = typeof BroadcastChannel === 'function'
      ? new BroadcastChannel('keycascade-table-lease')
      : null;
    if (this.freed) this.freed.onmessage = () => this.wake();
    // A closing tab lets go at once where it can; if the transaction does not get to run,
    // the lease runs out.
    addEventListener('pagehide', () => {
      if (this.held) this.letGo();
    });
  }

  request(callback) {
    return this.local(async () => {
      await this.take();
      const renewal = setInterval(() => this.renew(), RENEW_MS);
      try {
        return await callback();
      } finally {
        clearInterval(renewal);
        await this.letGo();
      }
    });
  }

  isFree(lease, now) {
    // A lease that ends further ahead than any lease is given for comes from a clock that
    // has since been set back; it is as good as run out.
    return !lease || lease.owner === this.owner || lease.expires <= now ||
           lease.expires > now + LEASE_MS;
  }

  async take() {
    for (;;) {
      const taken = await readWrite(await this.connect(), (files, outcome) => {
        files.get(LEASE_KEY).onsuccess = (event) => {
          const now = Date.now();
          outcome.value = this.isFree(event.target.result, now);
          if (outcome.value) files.put({ owner: this.owner, expires: now + LEASE_MS }, LEASE_KEY);
        };
      });
      if (taken) {
        this.held = true;
        return;
      }
      await new Promise((resolve) => {
        const done = () => {
          clearTimeout(timer);
          this.waiting.delete(done);
          resolve();
        };
        const timer = setTimeout(done, RETRY_MS);
        this.waiting.add(done);
      });
    }
  }

  wake() {
    const waiting = [...this.waiting];
    this.waiting.clear();
    for (const done of waiting) done();
  }

  // Within a read-write transaction of the table's store: `work` runs only while this tab
  // still holds the lease (which is renewed with it), else the transaction is given up.
  guard(files, work, refuse) {
    files.get(LEASE_KEY).onsuccess = (event) => {
      const lease = event.target.result;
      if (!this.held || !lease || lease.owner !== this.owner) {
        refuse(new Error('the table lock was lost to another tab'));
        return;
      }
      files.put({ owner: this.owner, expires: Date.now() + LEASE_MS }, LEASE_KEY);
      work();
    };
  }

  renew() {
    this.connect()
      .then((database) => readWrite(database, (files, outcome, refuse) => this.guard(files, () => {}, refuse)))
      .catch((error) => console.error('keycascade: the table lock was not renewed', error));
  }

  // Never fails: a lease that cannot be given back runs out.
  async letGo() {
    this.held = false;
    try {
      await readWrite(await this.connect(), (files) => {
        files.get(LEASE_KEY).onsuccess = (event) => {
          const lease = event.target.result;
          if (lease && lease.owner === this.owner) files.delete(LEASE_KEY);
        };
      });
    } catch (error) {
      console.error('keycascade: the table lock was not given back', error);
    }
    this.freed?.postMessage('free');
  }
}

export class TableStore {
  // `notice` shows the player a line about the table (a save that failed, say).
  constructor(fs, notice = () => {}) {
    this.fs = fs;
    this.notice = notice;
    this.database = null;  // null: the browser keeps nothing, the table lives in `memory`
    this.closed = false;  // the browser closed the database: it is opened again when next used
    this.reopening = null;
    this.memory = null;
    this.lease = null;  // the lease lock, where it stands in for Web Locks
    this.withLock = tabLock();
    this.release = null;  // lets go of the lock the game holds, or null
    this.current = null;  // the game's table as last known here, should its file be gone
    this.unsaved = null;  // what the game last wrote, while the browser has not kept it
    // Another tab saved a table: the copy here follows, unless the game is inside its own
    // read-place-write (it then reads the stored table afresh anyway).
    this.changes = typeof BroadcastChannel === 'function'
      ? new BroadcastChannel('keycascade-table')
      : { postMessage() {} };
    this.changes.onmessage = () => {
      if (!this.release) this.refresh();
    };
  }

  // The database, open. The browser closes it under the page when the site's data is
  // cleared (or another page deletes it): it is opened again, afresh, for the next use.
  connection() {
    if (!this.closed) return Promise.resolve(this.database);
    // One opening for all who ask meanwhile.
    this.reopening ??= openDatabase()
      .then((database) => {
        this.watch(database);
        return database;
      })
      .finally(() => {
        this.reopening = null;
      });
    return this.reopening;
  }

  watch(database) {
    this.database = database;
    this.closed = false;
    const closed = () => {
      if (this.database === database) this.closed = true;
    };
    database.onclose = closed;
    database.onversionchange = () => {
      database.close();
      closed();
    };
  }

  // `work` with the open database; once more with it opened again, should the browser have
  // closed it before the close was heard of.
  async withDatabase(work) {
    const database = await this.connection();
    try {
      return await work(database);
    } catch (error) {
      if (error.name !== 'InvalidStateError') throw error;
      if (this.database === database) this.closed = true;
      return work(await this.connection());
    }
  }

  async stored() {
    if (!this.database) return this.memory;
    return this.withDatabase(async (database) => {
      const transaction = database.transaction(STORE, 'readonly');
      const bytes = await request(transaction.objectStore(STORE).get(KEY));
      return bytes ? new Uint8Array(bytes) : null;
    });
  }

  // Resolved only once the bytes are committed, so that the lock is let go after them.
  store(bytes) {
    if (!this.database) {
      this.memory = bytes;
      return Promise.resolve();
    }
    return this.withDatabase((database) => readWrite(database, (files, outcome, refuse) => {
      const put = () => files.put(bytes, KEY);
      if (this.lease) this.lease.guard(files, put, refuse);
      else put();
    }));
  }

  copy(bytes) {
    this.fs.writeFile(PATH, bytes);
    this.current = bytes;
  }

  // The stored table into the game's file system; on the first visit the initial table
  // supplied beside the page becomes the stored one. `initial` is its address, or its fetch
  // already under way (the page starts it beside the game's own download, so that a first
  // visit waits for no extra round trip).
  async open(initial) {
    try {
      this.watch(await openDatabase());
    } catch (error) {
      this.notice('This browser keeps no data for the page: the table lasts until it is closed.');
    }
    if (navigator.locks) {
      this.withLock = webLock;
    } else if (this.database) {
      this.lease = new LeaseLock(() => this.connection());
      this.withLock = (callback) => this.lease.request(callback);
    }
    await this.withLock(async () => {
      let bytes = await this.stored();
      if (!bytes) {
        const response = await (typeof initial === 'string' ? fetch(initial) : initial);
        if (!response.ok) throw new Error(`the initial table ${new URL(response.url).pathname.slice(1)} is missing`);
        bytes = new Uint8Array(await response.arrayBuffer());
        await this.store(bytes);
      }
      this.copy(bytes);
    });
  }

  async refresh() {
    try {
      const bytes = await this.stored();
      if (bytes && !this.release) this.copy(bytes);
    } catch (error) {
      console.error('keycascade: the stored table could not be read', error);
    }
  }

  // The game's lock: resolved once the lock is held and the copy is the stored table. When
  // the stored table cannot be read the game goes on with its copy, and when no lock can be
  // taken it goes on without one; either way its table is saved after, or the player told.
  lock() {
    return new Promise((held) => {
      let holding = false;
      this.withLock(async () => {
        try {
          const bytes = await this.stored();
          if (bytes) this.copy(bytes);
        } catch (error) {
          console.error('keycascade: the stored table could not be read', error);
        }
        await new Promise((release) => {
          this.release = release;
          holding = true;
          held();
        });
      }).catch((error) => {
        console.error('keycascade: the table lock failed', error);
        if (holding) return;
        this.release = () => {};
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
      bytes = new Uint8Array(this.fs.readFile(PATH));
      this.current = bytes;
    } catch (error) {
      bytes = null;  // no table to save
    }
    const saved = bytes ? this.store(bytes) : Promise.resolve();
    saved
      .then(() => {
        this.unsaved = null;
        this.changes.postMessage('saved');
      })
      .catch((error) => {
        console.error('keycascade: the table was not saved', error);
        this.unsaved = bytes;
        this.notice('The table could not be saved in this browser; download it to keep it.');
      })
      .finally(() => {
        this.release = null;
        release();
      });
  }

  // For the player to download: the game's own table, as it last wrote it, whatever became
  // of the browser's storage since (a save that failed, the site's data cleared). A table
  // the browser did not keep is offered even after another tab's save has replaced the copy
  // here, since that one lacks its result.
  download() {
    if (this.unsaved) return this.unsaved;
    try {
      return new Uint8Array(this.fs.readFile(PATH));
    } catch (error) {
      return this.current ?? new Uint8Array(0);
    }
  }

  // A file the player chose becomes the stored table and the game's copy, when the game's
  // own reader takes it. Resolves with the line to show the player.
  async load(file, module) {
    const gameLimit = module._kc_score_file_limit();
    const limit = gameLimit + UPLOAD_SLACK_BYTES;
    if (file.size > limit) {
      return `Not loaded: ${file.name} holds ${file.size} bytes, more than the ${gameLimit} ` +
             'the game reads of a top-ten table.';
    }
    let bytes;
    try {
      // The slice keeps to the limit even should the file have grown since it was chosen.
      bytes = new Uint8Array(await file.slice(0, limit).arrayBuffer());
    } catch (error) {
      return `Not loaded: ${file.name} could not be read (${error.message}).`;
    }
    const problem = tableProblem(module, bytes, file.name);
    if (problem) return `Not loaded: ${problem}`;
    try {
      await this.withLock(async () => {
        await this.store(bytes);
        this.copy(bytes);
        this.unsaved = null;
      });
    } catch (error) {
      console.error('keycascade: the loaded table was not saved', error);
      return `Not loaded: this browser could not keep ${file.name} (${error.message}).`;
    }
    this.changes.postMessage('saved');
    return `Loaded ${file.name} as the top-ten table.`;
  }
}

// The game's own reason to refuse the bytes as its table, or '' when it takes them.
function tableProblem(module, bytes, name) {
  const encodedName = new TextEncoder().encode(`${name}\0`);
  const at = module._malloc(bytes.length + encodedName.length);
  try {
    module.HEAPU8.set(bytes, at);
    module.HEAPU8.set(encodedName, at + bytes.length);
    return module.UTF8ToString(module._kc_score_table_problem(at, bytes.length, at + bytes.length));
  } finally {
    module._free(at);
  }
}
