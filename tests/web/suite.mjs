// What every browser test file starts with: the page served and Chromium started before its
// tests, both closed after them.
import { after, before } from 'node:test';

import { launch, serve } from './harness.mjs';

export function servedPageAndBrowser() {
  const env = {};
  before(async () => {
    env.server = await serve();
    env.browser = await launch();
  });
  after(async () => {
    await env.browser?.close();
    await env.server?.close();
  });
  return env;
}
