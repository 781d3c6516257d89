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
