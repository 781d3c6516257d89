#!/usr/bin/env bash
# Installs what the browser build and its tests need, only what is missing: Debian's
# emscripten, chromium, and Node with npm (for playwright-core, which drives that chromium).
set -euo pipefail

missing=()
command -v emcc >/dev/null 2>&1 || missing+=(emscripten)
command -v chromium >/dev/null 2>&1 || command -v chromium-browser >/dev/null 2>&1 ||
  missing+=(chromium)
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
command -v python3 >/dev/null 2>&1 || missing+=(python3)
"$(dirname "$0")/apt-install.sh" ${missing[@]+"${missing[@]}"}
