#!/usr/bin/env bash
# The browser build with warnings as errors, then its tests: the page's own modules under
# Node, the game played in Debian's Chromium through playwright-core (from the lockfile; no
# browser is downloaded), in WebKitGTK's MiniBrowser through WebKitWebDriver on an Xvfb
# display the test starts, and in Firefox ESR through puppeteer-core.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-web-deps.sh"
"$root/scripts/build-web.sh" -DKC_WERROR=ON
cd "$root/tests/web"
if [ ! -d node_modules/playwright-core ] || [ ! -d node_modules/puppeteer-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
npm test
