// Timers that keep their time while the page's tab is in the background: they run in a
// worker (timer-worker.js), where the page's own timers would be slowed to once a second.
// Without workers they fall back to the page's own.
export class Timer {
  constructor() {
    this.next = 0;
    this.waiting = new Map();
    try {
      this.worker = new Worker('timer-worker.js');
      this.worker.onmessage = (event) => this.fire(event.data);
    } catch (error) {
      this.worker = null;
    }
  }

  after(delayMs, callback) {
    const id = ++this.next;
    this.waiting.set(id, callback);
    if (this.worker) this.worker.postMessage({ id, delayMs });
    else setTimeout(() => this.fire(id), delayMs);
    return id;
  }

  cancel(id) {
    this.waiting.delete(id);
  }

  fire(id) {
    const callback = this.waiting.get(id);
    this.waiting.delete(id);
    if (callback) callback();
  }
}
