// Where the screen goes and how large it is: as large as fits in the visible window, the
// touch keys under it or beside it, the heading, help and table's buttons beside it when
// the window has width to spare and below it otherwise. Pure arithmetic, so that it can be
// checked without a browser; applyLayout puts the result on the page.

// The text screen's cells, as many as the game's (the build writes its counts here from
// src/console/screen_model.h: see scripts/web-assets.mjs), and the PC font's glyphs.
export const SCREEN_ROWS = 25;
export const SCREEN_COLUMNS = 80;
export const GLYPH_WIDTH = 8;
export const GLYPH_HEIGHT = 16;
// The screen's own pixels.
export const SCREEN_WIDTH = SCREEN_COLUMNS * GLYPH_WIDTH;
export const SCREEN_HEIGHT = SCREEN_ROWS * GLYPH_HEIGHT;
// Whole device pixels per screen pixel are the sharpest, and are kept while they give at
// least this share of the size that fits; below it the screen is drawn at the next whole
// size up and scaled down smoothly.
const WHOLE_ENOUGH = 0.9;
// A large window with a mouse (twice the screen's pixels or more) keeps a whole size that
// still fills most of it: at 1920 x 1080, 2 of the 2.7 that fit (74 %), at 2560 x 1440, 3 of
// 3.6. Phones and small windows fill the space they have.
const WHOLE_ENOUGH_LARGE = 0.7;
const LARGE_WHOLE = 2;
// The touch keys (CSS pixels): a row under the screen, or a column beside it.
export const STRIP_HEIGHT = 48;
export const STRIP_WIDTH = 76;
// The least width worth giving the heading and help beside the screen.
export const PANEL_MIN_WIDTH = 260;
// The least height worth showing of the panel below the screen while a game is in play;
// with less, the panel is tucked away and opens over the screen when its buttons are reached.
export const PANEL_MIN_HEIGHT = 120;
// The height a notice under the screen needs (two lines of the Caps Lock notice at its
// largest): with that much free below the screen, a notice goes there and leaves the
// screen's rows uncovered; with less, it lies over the screen's foot.
export const NOTICE_ROOM = 64;

// `fitting` device pixels per screen pixel fit: how many are shown, and how many the canvas
// is drawn at (whole, so that every glyph pixel is a sharp square before any scaling).
// `large`: a window with a mouse, where a whole size that fills most of it is kept.
export function scaling(fitting, large = false) {
  const whole = Math.floor(fitting + 1e-9);
  const enough = large && whole >= LARGE_WHOLE ? WHOLE_ENOUGH_LARGE : WHOLE_ENOUGH;
  if (whole >= 1 && whole >= enough * fitting) return { shown: whole, drawn: whole, smooth: false };
  return { shown: fitting, drawn: Math.max(1, Math.ceil(fitting - 1e-9)), smooth: true };
}

// `width` x `height`: the visible viewport in CSS pixels; `ratio`: device pixels per CSS
// pixel; `strip`: whether the touch keys show. Sizes and offsets come back in CSS pixels,
// each a whole number of device pixels.
export function layout({ width, height, ratio, strip }) {
  const fitIn = (w, h) => Math.max(0, Math.min(w / SCREEN_WIDTH, h / SCREEN_HEIGHT));
  let fit = fitIn(width, height - (strip ? STRIP_HEIGHT : 0));
  let stripBeside = false;
  if (strip) {
    const beside = fitIn(width - STRIP_WIDTH, height);
    if (beside > fit) {
      fit = beside;
      stripBeside = true;
    }
  }
  // The touch keys show for a touch screen's player: a phone or a tablet, which fill.
  const { shown, drawn, smooth } = scaling(fit * ratio, !strip);
  const device = (cssPixels) => Math.floor(cssPixels * ratio + 1e-6) / ratio;
  const screenWidth = Math.max(1, Math.floor(SCREEN_WIDTH * shown + 1e-6)) / ratio;
  const screenHeight = Math.max(1, Math.floor(SCREEN_HEIGHT * shown + 1e-6)) / ratio;
  const stageWidth = screenWidth + (strip && stripBeside ? STRIP_WIDTH : 0);
  const panelBeside = width - stageWidth >= PANEL_MIN_WIDTH;
  // Beside the panel the screen stands at the left, in the middle of the window's height;
  // above it, in the middle of the window's width.
  const left = panelBeside ? 0 : device(Math.max(0, (width - stageWidth) / 2));
  const top = panelBeside ? device(Math.max(0, (height - screenHeight) / 2)) : 0;
  const stageHeight = panelBeside ? height : screenHeight + (strip && !stripBeside ? STRIP_HEIGHT : 0);
  // Under the screen lie the touch keys, or the panel when it is not beside it; beside it,
  // the window's height the screen leaves.
  const freeBelow = panelBeside && !(strip && !stripBeside) ? height - top - screenHeight : 0;
  return {
    screenWidth, screenHeight, drawn, smooth, stripBeside, panelBeside, left, top, stageHeight,
    stageWidth: panelBeside ? stageWidth : width,
    panelTucked: !panelBeside && height - stageHeight < PANEL_MIN_HEIGHT,
    viewportHeight: height,
    noticeBelow: freeBelow >= NOTICE_ROOM,
  };
}

// The visible viewport in CSS pixels: the document's client box (which leaves out scroll
// bars and never widens past the window), narrowed to the visual viewport where that is
// smaller (an on-screen keyboard, a pinch-zoom).
export function visibleViewport() {
  const root = document.documentElement;
  let width = root.clientWidth;
  let height = root.clientHeight;
  const visual = window.visualViewport;
  if (visual) {
    width = Math.min(width, visual.width * visual.scale);
    height = Math.min(height, visual.height * visual.scale);
  }
  return { width, height };
}

export function applyLayout(result, { page, stage, display, strip }) {
  const px = (value) => `${value}px`;
  page.classList.toggle('panel-beside', result.panelBeside);
  page.classList.toggle('panel-tucked', result.panelTucked);
  // Beside the screen the panel is as tall as the window and scrolls on its own: the page
  // itself never scrolls the screen away. Below it, the same holds while a game is in play
  // (page.css), the panel taking the height the screen leaves.
  page.style.height = result.panelBeside ? px(result.stageHeight) : '';
  page.style.setProperty('--viewport-height', px(result.viewportHeight));
  stage.classList.toggle('strip-beside', result.stripBeside);
  stage.style.width = px(result.stageWidth);
  stage.style.height = px(result.stageHeight);
  display.style.width = px(result.screenWidth);
  display.style.height = px(result.screenHeight);
  display.style.marginLeft = px(result.left);
  display.style.marginTop = px(result.top);
  display.classList.toggle('notice-below', result.noticeBelow);
  if (result.stripBeside) {
    strip.style.width = px(STRIP_WIDTH);
    strip.style.height = px(result.screenHeight);
    strip.style.marginLeft = '0';
  } else {
    strip.style.width = px(result.screenWidth);
    strip.style.height = px(STRIP_HEIGHT);
    strip.style.marginLeft = px(result.left);
  }
}
