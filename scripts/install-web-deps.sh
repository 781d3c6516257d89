#!/usr/bin/env bash
# Installs what the browser build and its tests need, only what is missing: Debian's
# emscripten, chromium, and Node with npm (for playwright-core, which drives that chromium);
# WebKitWebDriver with WebKitGTK's MiniBrowser, Xvfb to give that browser a display, and
# Firefox ESR (driven by puppeteer-core).
set -euo pipefail

missing=()
command -v emcc >/dev/null 2>&1 || missing+=(emscripten)
command -v chromium >/dev/null 2>&1 || command -v chromium-browser >/dev/null 2>&1 ||
  missing+=(chromium)
command -v WebKitWebDriver >/dev/null 2>&1 || missing+=(webkit2gtk-driver)
command -v Xvfb >/dev/null 2>&1 || missing+=(xvfb)
command -v firefox-esr >/dev/null 2>&1 || command -v firefox >/dev/null 2>&1 || missing+=(firefox-esr)
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
command -v python3 >/dev/null 2>&1 || missing+=(python3)
"$(dirname "$0")/apt-install.sh" ${missing[@]+"${missing[@]}"}
