#!/usr/bin/env bash
# Builds the browser version into build/web/: the page, its scripts, the font, the initial
# top-ten table, the game as a script and its WebAssembly, the app icons and manifest, the
# offline worker, and brotli and gzip copies of the files. Extra arguments go to cmake.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build/web"
tree="$root/build/web-cmake"
# Debian's emscripten finds its Node modules there.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# The compiler keeps the system libraries it builds in a cache; a user who may not write the
# installed one gets one in the build tree.
if [ -z "${EM_CACHE:-}" ] && [ ! -w /usr/share/emscripten/cache ]; then
  export EM_CACHE="$root/build/emcache"
fi
emcmake cmake -S "$root" -B "$tree" -DCMAKE_BUILD_TYPE=Release -DKC_BUILD_TESTS=OFF \
  -DKC_BUILD_BENCH=OFF "$@" >/dev/null
cmake --build "$tree" -j"${KC_JOBS:-$(nproc)}"

rm -rf "$out"
mkdir -p "$out"
cp "$root"/web/index.html "$root"/web/page.css "$root"/web/*.js "$out"/
cp "$root/web/font/cp437-8x16.bin" "$root/web/font/LICENSE" "$out"/
cp "$tree/src/web/keycascade.js" "$tree/src/web/keycascade.wasm" "$out"/
# The table supplied beside the game, the same empty one the package installs.
cp "$root/packaging/SCORE.DTA" "$out/SCORE.DTA"
# The icons, the manifest, the offline worker's file list and version, compressed copies.
node "$root/scripts/web-assets.mjs" "$out"

size=$(($(stat -c %s "$out/keycascade.js") + $(stat -c %s "$out/keycascade.wasm")))
limit=$((1024 * 1024))
if [ "$size" -gt "$limit" ]; then
  echo "build-web: the script and the WebAssembly take $size bytes, more than $limit" >&2
  exit 1
fi
echo "build-web: $out ($size bytes of script and WebAssembly)"
