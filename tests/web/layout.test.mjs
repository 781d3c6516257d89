// The screen's size and place for a viewport: no browser needed.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { NOTICE_ROOM, PANEL_MIN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH, STRIP_HEIGHT, STRIP_WIDTH, layout, scaling } from '../../web/layout.js';

test('whole device pixels per screen pixel while they give 90 % of what fits, 70 % from 2 up in a large window', () => {
  const cases = [
    // fitting, a large window with a mouse, shown, drawn, smooth
    [1, false, 1, 1, false],
    [1.09, false, 1, 1, false],
    [1.2, false, 1.2, 2, true],
    [1.6425, false, 1.6425, 2, true],
    [1.6425, true, 1.6425, 2, true],  // 1 is too small a share even there
    [2.2, false, 2, 2, false],
    [2.3, false, 2.3, 3, true],
    [2.7, false, 2.7, 3, true],  // 1920 x 1080 on a tablet: filled
    [2.7, true, 2, 2, false],  // 1920 x 1080 with a mouse: 74 %, sharp
    [2.9, true, 2.9, 3, true],  // 69 %: filled
    [3.6, true, 3, 3, false],  // 2560 x 1440
    [3.28, false, 3, 3, false],
    [4.05, false, 4, 4, false],
    [0.61, false, 0.61, 1, true],  // smaller than the screen's own pixels
  ];
  for (const [fitting, large, shown, drawn, smooth] of cases) {
    assert.deepEqual(scaling(fitting, large), { shown, drawn, smooth }, `${fitting}${large ? ' large' : ''}`);
  }
});

test('common windows and phones', () => {
  const cases = [
    // viewport, ratio, touch keys: what must hold
    ['a laptop window', { width: 1366, height: 657, ratio: 1, strip: false },
      (r) => r.screenWidth >= 900 && r.screenHeight === 657 && r.panelBeside && !r.noticeBelow],
    ['a laptop window at 2', { width: 1366, height: 657, ratio: 2, strip: false },
      (r) => r.screenWidth === 960 && !r.smooth && r.drawn === 3 && r.panelBeside],
    ['full screen at 1920 x 1080: twice the screen, sharp, the panel beside', { width: 1920, height: 1080, ratio: 1, strip: false },
      (r) => r.screenHeight === 800 && r.screenWidth === 1280 && !r.smooth && r.panelBeside && r.noticeBelow],
    ['2560 x 1440: three times', { width: 2560, height: 1440, ratio: 1, strip: false },
      (r) => r.screenHeight === 1200 && r.screenWidth === 1920 && !r.smooth && r.panelBeside && r.noticeBelow],
    ['1920 x 1080 at 1.25 (1536 x 864): two device pixels each, beside', { width: 1536, height: 864, ratio: 1.25, strip: false },
      (r) => r.screenWidth * 1.25 === 1280 && !r.smooth && r.panelBeside],
    ['a tablet at 1920 x 1080 still fills', { width: 1920, height: 1080, ratio: 1, strip: true },
      (r) => r.screenHeight > 1000 && r.smooth && !r.noticeBelow],
    ['a phone upright: the panel below has room to show', { width: 390, height: 664, ratio: 3, strip: true },
      (r) => r.screenWidth === 390 && !r.stripBeside && r.stageHeight === r.screenHeight + STRIP_HEIGHT &&
             !r.panelTucked && !r.noticeBelow],
    ['1280 x 800: filled, the panel tucked away below', { width: 1280, height: 800, ratio: 1, strip: false },
      (r) => r.screenWidth === 1280 && !r.panelBeside && r.panelTucked],
    ['a phone on its side', { width: 844, height: 390, ratio: 3, strip: true },
      (r) => r.stripBeside && r.screenHeight === 390 && r.left + r.screenWidth + STRIP_WIDTH <= 844 && r.panelTucked],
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
          // tenth that whole device pixels may cost (three tenths from two up with a mouse).
          const fit = Math.max(Math.min(width / SCREEN_WIDTH, (height - (strip ? STRIP_HEIGHT : 0)) / SCREEN_HEIGHT),
                               strip ? Math.min((width - STRIP_WIDTH) / SCREEN_WIDTH, height / SCREEN_HEIGHT) : 0);
          const share = !strip && r.drawn >= 2 ? 0.7 : 0.9;
          const least = r.smooth ? SCREEN_WIDTH * fit - 1 / ratio : share * SCREEN_WIDTH * fit - 1e-6;
          assert.ok(r.screenWidth >= least, where);
          assert.equal(r.panelBeside, width - r.screenWidth - stripWidth >= PANEL_MIN_WIDTH, where);
          // A notice under the screen fits in the window and covers neither touch keys nor panel.
          if (r.noticeBelow) {
            assert.ok(r.panelBeside && stripHeight === 0 && r.top + r.screenHeight + NOTICE_ROOM <= height + 1e-6, where);
          }
        }
      }
    }
  }
});
