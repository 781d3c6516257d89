// The PC speaker on Web Audio: each tone a square wave that starts at the moment the game's
// sound queue gave it. The page's clock (performance.now) is the game's clock; the audio
// clock is tied to it when a tone is scheduled.

const VOLUME = 0.12;
// The latest tone requests kept for the tests.
const REQUEST_LIMIT = 10000;

export class Speaker {
  constructor() {
    this.context = null;
    this.output = null;
    // The audio clock minus the page's clock, in seconds, for the tones being played; null
    // while the speaker is silent, so that every run of tones starts from a fresh reading.
    this.offset = null;
    this.silentFrom = 0;  // audio time at which the last scheduled tone ends
    // Every tone the game asked for, in order: { frequencyHz, durationMs, startMs }.
    this.requests = [];
  }

  // Browsers let audio start only from a player's gesture: called from the start key's event.
  start() {
    if (this.context) return;
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) return;
    this.context = new AudioContextClass();
    this.output = this.context.createGain();
    this.output.gain.value = VOLUME;
    this.output.connect(this.context.destination);
    this.context.resume();
  }

  // The audio clock minus the page's clock, read now.
  measureOffset() {
    const stamp = this.context.getOutputTimestamp ? this.context.getOutputTimestamp() : null;
    if (stamp && stamp.performanceTime > 0) return stamp.contextTime - stamp.performanceTime / 1000;
    return this.context.currentTime - performance.now() / 1000;
  }

  // The audio time for a tone the queue starts at `startMs` of the page's clock. Tones that
  // follow each other keep their spacing exactly: when one would start in the past (the audio
  // clock had not started yet, or the page was busy), it and the rest of its run move later
  // together, as a queue does.
  audioTimeAt(startMs) {
    const now = this.context.currentTime;
    if (this.offset === null || now >= this.silentFrom) this.offset = this.measureOffset();
    let when = startMs / 1000 + this.offset;
    const earliest = now + 0.005;
    if (when < earliest) {
      this.offset += earliest - when;
      when = earliest;
    }
    return when;
  }

  play(frequencyHz, durationMs, startMs) {
    this.requests.push({ frequencyHz, durationMs, startMs });
    if (this.requests.length > REQUEST_LIMIT) this.requests.shift();
    // A silence is only a gap in the queue: the next tone already carries its own start.
    if (frequencyHz <= 0 || !this.context) return;
    const start = this.audioTimeAt(startMs);
    this.silentFrom = Math.max(this.silentFrom, start + durationMs / 1000);
    const oscillator = this.context.createOscillator();
    oscillator.type = 'square';
    oscillator.frequency.value = frequencyHz;
    oscillator.connect(this.output);
    oscillator.start(start);
    oscillator.stop(start + durationMs / 1000);
  }
}
