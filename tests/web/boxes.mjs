// Where things lie on the page, in any engine's page (playwright's, or the others' in
// engines.mjs): an element's box with the viewport and the document's scroll, and frames
// waited for.

// Two frames drawn: whatever a wheel or a key set going has been laid out and painted.
export function settled(page) {
  return page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

// Boxes in CSS pixels, with the viewport and the document's scroll.
export function where(page, selector) {
  return page.evaluate((s) => {
    const r = document.querySelector(s).getBoundingClientRect();
    const root = document.documentElement;
    return {
      left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height,
      viewport: { width: root.clientWidth, height: root.clientHeight }, scroll: [scrollX, scrollY],
    };
  }, selector);
}

export function inView(box) {
  const slack = 0.5;
  return box.width > 0 && box.left >= -slack && box.top >= -slack &&
         box.right <= box.viewport.width + slack && box.bottom <= box.viewport.height + slack;
}
