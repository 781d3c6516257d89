// Screenshots of the page at the sizes players meet, for a person to look at: a laptop
// window, a full screen, phones upright and on their side (Playwright's device
// descriptors), at device scales 1, 1.5, 2 and 3. Each shows the title screen after the
// start gate, with the screen's box printed beside the file's name.
// Usage: node bench/web/screenshots.mjs DIRECTORY   (after scripts/build-web.sh)
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { devices, launch, serve, waitForText } from '../../tests/web/harness.mjs';

const directory = process.argv[2] || 'screenshots';
mkdirSync(directory, { recursive: true });

const sizes = [
  ['laptop-1366x657', { viewport: { width: 1366, height: 657 } }],
  ['fullscreen-1920x1080', { viewport: { width: 1920, height: 1080 } }],
  ['window-1280x800', { viewport: { width: 1280, height: 800 } }],
  ['window-560x700', { viewport: { width: 560, height: 700 } }],
  ['phone-portrait', devices['Pixel 7']],
  ['phone-landscape', devices['Pixel 7 landscape']],
  ['iphone-portrait', devices['iPhone 13']],
  ['iphone-landscape', devices['iPhone 13 landscape']],
];
const scales = [1, 1.5, 2, 3];

const server = await serve();
const browser = await launch();
try {
  for (const [name, descriptor] of sizes) {
    for (const deviceScaleFactor of scales) {
      const { defaultBrowserType, ...options } = descriptor;
      const context = await browser.newContext({ ...options, deviceScaleFactor });
      const page = await context.newPage();
      await page.goto(server.url);
      await page.waitForFunction(() => window.kcPage !== undefined);
      if (options.hasTouch) await page.tap('#display');
      else await page.keyboard.press('Enter');
      await waitForText(page, 'KEYCASCADE', 60000);
      await page.waitForTimeout(1500);  // the title drawn through
      const box = await page.$eval('#screen', (canvas) => {
        const r = canvas.getBoundingClientRect();
        return `${r.left},${r.top} ${r.width}x${r.height} css, canvas ${canvas.width}x${canvas.height}, ` +
               `viewport ${document.documentElement.clientWidth}x${document.documentElement.clientHeight}`;
      });
      const file = join(directory, `${name}@${deviceScaleFactor}.png`);
      await page.screenshot({ path: file });
      console.log(`${file}: ${box}`);
      await context.close();
    }
  }
} finally {
  await browser.close();
  server.close();
}
