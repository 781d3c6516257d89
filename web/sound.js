// The PC speaker on Web Audio: each tone a square wave that starts at the moment the game's
// sound queue gave it. The page's clock (performance.now) is the game's clock; the audio
// clock is tied to it when a tone is scheduled.

const VOLUME = 0.12;

export class Speaker {
  constructor() {
    this.context = null;
    this.output = null;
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

  // The audio clock's time at a moment of the page's clock.
  audioTimeAt(pageMs) {
    const stamp = this.context.getOutputTimestamp ? this.context.getOutputTimestamp() : null;
    if (stamp && stamp.performanceTime > 0) {
      return stamp.contextTime + (pageMs - stamp.performanceTime) / 1000;
    }
    return this.context.currentTime + (pageMs - performance.now()) / 1000;
  }

  play(frequencyHz, durationMs, startMs) {
    this.requests.push({ frequencyHz, durationMs, startMs });
    // A silence is only a gap in the queue: the next tone already carries its own start.
    if (frequencyHz <= 0 || !this.context) return;
    const start = Math.max(this.context.currentTime, this.audioTimeAt(startMs));
    const oscillator = this.context.createOscillator();
    oscillator.type = 'square';
    oscillator.frequency.value = frequencyHz;
    oscillator.connect(this.output);
    oscillator.start(start);
    oscillator.stop(start + durationMs / 1000);
  }
}
