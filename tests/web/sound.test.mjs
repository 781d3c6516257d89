// The speaker's schedule on a stand-in audio clock: no browser needed.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { Speaker } from '../../web/sound.js';

// An audio context whose clock the test sets: `offset` is audio time minus page time (s).
function fakeContext(offset) {
  const started = [];
  const context = {
    currentTime: 0,
    getOutputTimestamp: () => ({ contextTime: context.currentTime, performanceTime: (context.currentTime - offset) * 1000 }),
    createOscillator: () => {
      const entry = { frequency: { value: 0 }, type: '' };
      entry.connect = () => {};
      entry.start = (when) => { entry.startAt = when; started.push(entry); };
      entry.stop = (when) => { entry.stopAt = when; };
      return entry;
    },
  };
  return { context, started };
}

function speakerOn(context) {
  const speaker = new Speaker();
  speaker.context = context;
  speaker.output = {};
  return speaker;
}

test('tones play at the queue\'s times on the audio clock, silences play nothing', () => {
  const { context, started } = fakeContext(5);  // audio clock 5 s ahead of the page's
  context.currentTime = 6;  // page time 1 s
  const speaker = speakerOn(context);
  speaker.play(1760, 436, 1100);
  speaker.play(0, 62, 1536);
  speaker.play(1976, 436, 1598);
  assert.deepEqual(started.map((o) => [o.frequency.value, o.type]), [[1760, 'square'], [1976, 'square']]);
  assert.ok(Math.abs(started[0].startAt - 6.1) < 1e-9);
  assert.ok(Math.abs(started[0].stopAt - 6.536) < 1e-9);
  assert.ok(Math.abs(started[1].startAt - 6.598) < 1e-9);
  assert.equal(speaker.requests.length, 3);
});

test('a run of tones that starts late moves as a whole and keeps its spacing', () => {
  const { context, started } = fakeContext(5);
  context.currentTime = 6.2;  // page time 1.2 s: the first tone's moment has passed
  const speaker = speakerOn(context);
  for (let i = 0; i < 4; ++i) speaker.play(1047, 436, 1100 + 498 * i);
  const gaps = started.slice(1).map((o, i) => o.startAt - started[i].startAt);
  for (const gap of gaps) assert.ok(Math.abs(gap - 0.498) < 1e-9, `gap ${gap}`);
  assert.ok(started[0].startAt >= 6.2, 'nothing is scheduled in the past');
  // After the run has played out, the next tone is placed afresh on the clock.
  context.currentTime = 20;
  speaker.play(800, 220, 15100);
  assert.ok(Math.abs(started.at(-1).startAt - 20.1) < 1e-9, `${started.at(-1).startAt}`);
});

// A context that can be suspended: its clock stands still while it is, and it runs again a
// moment after resume() (when the test says).
function suspendableContext(offset) {
  const { context, started } = fakeContext(offset);
  context.state = 'running';
  context.calls = [];
  context.suspend = () => {
    context.calls.push('suspend');
    context.state = 'suspended';
    return Promise.resolve();
  };
  let resumed = null;
  context.resume = () => {
    context.calls.push('resume');
    return new Promise((done) => {
      resumed = () => {
        context.state = 'running';
        done();
      };
    });
  };
  return { context, started, resumeNow: () => resumed() };
}

test('tones that come while the context is suspended wait for it, and keep their spacing', async () => {
  const { context, started, resumeNow } = suspendableContext(5);
  const speaker = speakerOn(context);
  context.state = 'suspended';
  context.currentTime = 6;  // page time 1 s, as the clock stood when it was suspended
  speaker.play(1760, 436, 1100);
  speaker.play(1976, 436, 1598);
  await new Promise((done) => setImmediate(done));
  assert.deepEqual(started, [], 'nothing is scheduled on a clock that stands still');
  assert.deepEqual(context.calls, ['resume']);
  // It runs again later, on a clock that has moved on since.
  context.currentTime = 9;
  resumeNow();
  await new Promise((done) => setImmediate(done));
  assert.deepEqual(started.map((o) => o.frequency.value), [1760, 1976]);
  assert.ok(started[0].startAt >= 9, `${started[0].startAt}`);
  assert.ok(Math.abs(started[1].startAt - started[0].startAt - 0.498) < 1e-9);
});

test('a hidden page plays nothing and suspends the context; shown again, a tone wakes it', async () => {
  const { context, started, resumeNow } = suspendableContext(5);
  const speaker = speakerOn(context);
  context.currentTime = 6;
  speaker.setHidden(true);
  await new Promise((done) => setImmediate(done));
  assert.equal(context.state, 'suspended');
  speaker.play(800, 220, 1100);
  await new Promise((done) => setImmediate(done));
  assert.deepEqual(started, []);
  assert.deepEqual(context.calls, ['suspend'], 'a hidden page does not wake the sound');
  assert.equal(speaker.requests.length, 1, 'the request is still recorded');
  speaker.setHidden(false);
  speaker.play(800, 220, 1500);
  await new Promise((done) => setImmediate(done));
  resumeNow();
  await new Promise((done) => setImmediate(done));
  assert.deepEqual(context.calls, ['suspend', 'resume']);
  assert.deepEqual(started.map((o) => o.frequency.value), [800]);
});

test('switched off, the tones already scheduled stop at once and no more are scheduled; on again, they play', async () => {
  const { context, started, resumeNow } = suspendableContext(5);
  const speaker = speakerOn(context);
  context.state = 'running';
  context.currentTime = 6;  // page time 1 s
  speaker.play(1760, 436, 1100);  // still to come
  speaker.play(1976, 436, 1600);
  speaker.switchOn(false);
  assert.deepEqual(started.map((o) => o.stopAt), [0, 0], 'each tone stopped now, before it began');
  await new Promise((done) => setImmediate(done));
  assert.equal(context.state, 'suspended');
  // Nothing while off, not even a wait for the context.
  speaker.play(800, 220, 2100);
  assert.equal(started.length, 2);
  assert.deepEqual(context.calls, ['suspend']);
  assert.equal(speaker.requests.length, 3, 'the requests are still recorded');
  speaker.switchOn(true);
  speaker.play(800, 220, 2500);
  await new Promise((done) => setImmediate(done));
  resumeNow();
  await new Promise((done) => setImmediate(done));
  assert.deepEqual(started.map((o) => o.frequency.value), [1760, 1976, 800]);
  assert.equal(started[2].stopAt > started[2].startAt, true, 'the new tone plays out');
});
