// What the page keeps only so that the tests and the benchmark can see it: the keys handed
// to the game and how long each key took to show. The game never reads any of it.

// The records hold this many of the latest entries, so a long session does not grow them
// without end.
const RECORD_LIMIT = 10000;

function record(list, ...entries) {
  list.push(...entries);
  if (list.length > RECORD_LIMIT) list.splice(0, list.length - RECORD_LIMIT);
}

export class Probes {
  constructor() {
    this.taken = [];  // every key handed to the game, [code, scan]
    this.echoes = [];  // key to drawn frame, in ms
    this.echoesPainted = [];  // key to the browser's next paint after it, in ms
    this.keyTimes = [];  // when each waiting key's event came
    this.echoPending = undefined;  // when the key whose echo is awaited came
  }

  keyArrived(timeStamp) {
    this.keyTimes.push(timeStamp);
  }

  keysTaken(taken) {
    record(this.taken, ...taken);
    if (taken.length > 0 && this.keyTimes.length > 0) {
      this.echoPending = this.keyTimes[0];
      this.keyTimes.splice(0, taken.length);
    }
  }

  // A frame was drawn: the first one after keys were taken is their echo.
  frameDrawn() {
    if (this.echoPending === undefined) return;
    const keyTime = this.echoPending;
    record(this.echoes, performance.now() - keyTime);
    requestAnimationFrame(() => record(this.echoesPainted, performance.now() - keyTime));
    this.echoPending = undefined;
  }

  keysDropped() {
    this.keyTimes = [];
  }
}
