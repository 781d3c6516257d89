// The PC speaker on Web Audio: each tone a square wave that starts at the moment the game's
// sound queue gave it. The page's clock (performance.now) is the game's clock; the audio
// clock is tied to it when a tone is scheduled.
//
// The audio context runs only while it has tones to play: it is suspended a moment after
// the last one ends (a running context keeps the audio process busy) and while the page is
// hidden (a round goes on in a hidden tab, but nobody is there to hear its tones). The
// player's sound switch, off, schedules no tone at all and stops those already scheduled.

const VOLUME = 0.12;
// The latest tone requests kept for the tests.
const REQUEST_LIMIT = 10000;
// How long the context runs on after its last tone: tones a little apart (a tune, a run of
// beeps) do not each wait for it to resume.
export const IDLE_SUSPEND_MS = 1500;
// Tones kept while the context wakes (a browser may hold it back until a gesture).
const WAITING_LIMIT = 64;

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
    this.hidden = false;  // the page is hidden
    this.switchedOn = true;  // the player's sound switch
    this.sounding = new Set();  // the oscillators scheduled and not yet ended
    this.waiting = [];  // tones that came while the context was suspended, to play once it runs
    this.resuming = null;  // the context's resume, while it is under way
    this.suspending = null;  // the context's suspend, while it is under way
    this.idleTimer = null;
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
    this.suspendWhenIdle();
  }

  // A context that cannot be suspended (or a stand-in without a state) always runs.
  running() {
    return !this.context.state || (this.context.state === 'running' && !this.suspending);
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
    if (frequencyHz <= 0 || !this.context || this.silent()) return;
    if (!this.running()) {
      this.waiting.push([frequencyHz, durationMs, startMs]);
      if (this.waiting.length > WAITING_LIMIT) this.waiting.shift();
      this.resume();
      return;
    }
    this.schedule(frequencyHz, durationMs, startMs);
  }

  schedule(frequencyHz, durationMs, startMs) {
    const start = this.audioTimeAt(startMs);
    this.silentFrom = Math.max(this.silentFrom, start + durationMs / 1000);
    const oscillator = this.context.createOscillator();
    oscillator.type = 'square';
    oscillator.frequency.value = frequencyHz;
    oscillator.connect(this.output);
    oscillator.onended = () => this.sounding.delete(oscillator);
    this.sounding.add(oscillator);
    oscillator.start(start);
    oscillator.stop(start + durationMs / 1000);
    this.suspendWhenIdle();
  }

  // The suspended clock stood still: the tones that waited are placed afresh once it runs.
  resume() {
    if (this.resuming) return;
    this.resuming = (this.suspending || Promise.resolve())
      .then(() => this.context.resume())
      .then(() => {
        this.resuming = null;
        this.offset = null;
        const waiting = this.waiting;
        this.waiting = [];
        if (!this.silent()) for (const tone of waiting) this.schedule(...tone);
      }, (error) => {
        this.resuming = null;
        console.error('keycascade: the sound could not resume', error);
      });
  }

  suspend() {
    if (!this.context || typeof this.context.suspend !== 'function') return;
    if (this.context.state === 'suspended' && !this.resuming) return;
    const suspending = (this.resuming || Promise.resolve())
      .then(() => this.context.suspend())
      .catch(() => {})
      .finally(() => {
        if (this.suspending === suspending) this.suspending = null;
      });
    this.suspending = suspending;
  }

  // Suspends the context once its last tone has played and the moment after it has passed,
  // unless another tone comes first (each one sets the moment afresh).
  suspendWhenIdle() {
    if (typeof this.context.suspend !== 'function') return;
    if (this.idleTimer !== null) clearTimeout(this.idleTimer);
    const playingMs = Math.max(0, (this.silentFrom - this.context.currentTime) * 1000);
    this.idleTimer = setTimeout(() => {
      this.idleTimer = null;
      if (this.waiting.length === 0 && !this.resuming) this.suspend();
    }, playingMs + IDLE_SUSPEND_MS);
  }

  silent() {
    return this.hidden || !this.switchedOn;
  }

  // The page was hidden or shown again. Hidden, the tones are dropped, not kept for later:
  // the round they belong to goes on without them. Shown, the next tone wakes the context.
  setHidden(hidden) {
    this.hidden = hidden;
    if (!this.context) return;
    if (hidden) {
      this.waiting = [];
      this.suspend();
    }
  }

  // The player's switch. Off, every tone scheduled is stopped at once and the context let go.
  switchOn(on) {
    this.switchedOn = on;
    if (on || !this.context) return;
    this.waiting = [];
    for (const oscillator of this.sounding) oscillator.stop(0);
    this.sounding.clear();
    this.suspend();
  }
}
