#!/usr/bin/env bash
# Checks that the C++ sources are formatted, builds everything with warnings as errors and runs
# every test, then the portable build's unit, terminal and end-to-end tests, then builds again
# with AddressSanitizer and UndefinedBehaviorSanitizer and runs the whole suite once more.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" test
jobs=${KC_JOBS:-$(nproc)}

# Every tracked C++ file as the repository's .clang-format lays it out; `clang-format -i FILE`
# mends one that differs.
echo "== the C++ sources, formatted"
git -C "$root" ls-files -z -- '*.cpp' '*.h' | (cd "$root" && xargs -0 clang-format --dry-run --Werror)

echo "== build (warnings are errors)"
"$root/scripts/build.sh" "$root/build/ci" -DKC_WERROR=ON
echo "== tests"
ctest --test-dir "$root/build/ci" --output-on-failure -j"$jobs"

echo "== the game alone, with no terminal and no SDL2"
"$root/scripts/build.sh" "$root/build/game-only" -DKC_WERROR=ON -DKC_TERMINAL=OFF -DKC_WITH_SDL=OFF \
  -DKC_BUILD_BENCH=OFF
ctest --test-dir "$root/build/game-only" --output-on-failure -j"$jobs" -L unit

# The POSIX path macOS and the BSDs take (poll, pipe, <curses.h>), forced here on Linux.
echo "== the portable build: POSIX calls only"
"$root/scripts/build.sh" "$root/build/portable" -DKC_WERROR=ON -DKC_PORTABLE=ON -DKC_BUILD_BENCH=OFF
ctest --test-dir "$root/build/portable" --output-on-failure -j"$jobs" -L 'unit|terminal|e2e'

echo "== build with sanitizers"
"$root/scripts/build.sh" "$root/build/sanitize" -DKC_WERROR=ON -DKC_SANITIZE=ON -DKC_BUILD_BENCH=OFF
echo "== tests with sanitizers"
ctest --test-dir "$root/build/sanitize" --output-on-failure -j"$jobs"

# The Debian package: one Release build as the package is made, and lintian on the result.
echo "== the Debian package, checked by lintian"
deb=$(KC_JOBS=$jobs "$root/scripts/package.sh" "$root/build/package")
# Warnings fail too: there are none, and a new one is ours to fix or to explain in the
# package's overrides.
lintian --fail-on error,warning "$deb"

echo "== the browser build, and the game played in Chromium"
"$root/scripts/test-web.sh"
