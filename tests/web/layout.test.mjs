// The screen's size and place for a viewport: no browser needed.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { PANEL_MIN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH, STRIP_HEIGHT, STRIP_WIDTH, layout, scaling } from '../../web/layout.js';

test('whole device pixels per screen pixel while they give 90 % of what fits', () => {
  const cases = [
    // fitting, shown, drawn, smooth
    [1, 1, 1, false],
    [1.09, 1, 1, false],
    [1.2, 1.2, 2, true],
    [1.6425, 1.6425, 2, true],
    [2.2, 2, 2, false],
    [2.3, 2.3, 3, true],
    [3.28, 3, 3, false],
    [4.05, 4, 4, false],
    [0.61, 0.61, 1, true],  // smaller than the screen's own pixels
  ];
  for (const [fitting, shown, drawn, smooth] of cases) {
    assert.deepEqual(scaling(fitting), { shown, drawn, smooth }, `${fitting}`);
  }
});

test('common windows and phones', () => {
  const cases = [
    // viewport, ratio, touch keys: what must hold
    ['a laptop window', { width: 1366, height: 657, ratio: 1, strip: false },
      (r) => r.screenWidth >= 900 && r.screenHeight === 657 && r.panelBeside],
    ['a laptop window at 2', { width: 1366, height: 657, ratio: 2, strip: false },
      (r) => r.screenWidth === 960 && !r.smooth && r.drawn === 3 && r.panelBeside],
    ['full screen', { width: 1920, height: 1080, ratio: 1, strip: false },
      (r) => r.screenHeight === 1080 && r.screenWidth === 1728 && !r.panelBeside],
    ['a phone upright', { width: 390, height: 664, ratio: 3, strip: true },
      (r) => r.screenWidth === 390 && !r.stripBeside && r.stageHeight === r.screenHeight + STRIP_HEIGHT],
    ['a phone on its side', { width: 844, height: 390, ratio: 3, strip: true },
      (r) => r.stripBeside && r.screenHeight === 390 && r.left + r.screenWidth + STRIP_WIDTH <= 844],
    ['a narrow window', { width: 560, height: 700, ratio: 1, strip: false },
      (r) => r.screenWidth === 560 && r.left === 0],
  ];
  for (const [name, viewport, holds] of cases) {
    const result = layout(viewport);
    assert.ok(holds(result), `${name}: ${JSON.stringify(result)}`);
  }
});

test('the screen always lies inside the viewport, as large as fits, on whole device pixels', () => {
  const whole = (value, ratio) => Math.abs(value * ratio - Math.round(value * ratio)) < 1e-6;
  for (const ratio of [1, 1.25, 1.5, 2, 2.625, 3]) {
    for (let width = 180; width <= 2600; width += 37) {
      for (let height = 150; height <= 1500; height += 41) {
        for (const strip of [false, true]) {
          const r = layout({ width, height, ratio, strip });
          const where = `${width}x${height} at ${ratio}${strip ? ' with keys' : ''}: ${JSON.stringify(r)}`;
          const stripWidth = strip && r.stripBeside ? STRIP_WIDTH : 0;
          const stripHeight = strip && !r.stripBeside ? STRIP_HEIGHT : 0;
          assert.ok(r.left >= 0 && r.top >= 0, where);
          assert.ok(r.left + r.screenWidth + stripWidth <= width + 1e-6, where);
          assert.ok(r.top + r.screenHeight + stripHeight <= height + 1e-6, where);
          for (const value of [r.screenWidth, r.screenHeight, r.left, r.top]) assert.ok(whole(value, ratio), where);
          // The screen's shape, to a device pixel.
          assert.ok(Math.abs(r.screenWidth * ratio - 1.6 * r.screenHeight * ratio) <= 1.6, where);
          // As large as fits with the keys where they leave the most room, less at most the
          // tenth that whole device pixels may cost.
          const fit = Math.max(Math.min(width / SCREEN_WIDTH, (height - (strip ? STRIP_HEIGHT : 0)) / SCREEN_HEIGHT),
                               strip ? Math.min((width - STRIP_WIDTH) / SCREEN_WIDTH, height / SCREEN_HEIGHT) : 0);
          const least = r.smooth ? SCREEN_WIDTH * fit - 1 / ratio : 0.9 * SCREEN_WIDTH * fit - 1e-6;
          assert.ok(r.screenWidth >= least, where);
          assert.equal(r.panelBeside, width - r.screenWidth - stripWidth >= PANEL_MIN_WIDTH, where);
        }
      }
    }
  }
});
