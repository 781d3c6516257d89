#!/usr/bin/env bash
# Every check of the project, stage by stage. The `stage` lines below are the one list of
# the stages (the README points here): `grep '^stage "' scripts/test.sh` prints it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" test
jobs=${KC_JOBS:-$(nproc)}

stage() { echo "== $*"; }

# Every tracked C++ file as the repository's .clang-format lays it out; `clang-format -i FILE`
# mends one that differs.
stage "the C++ sources, formatted"
git -C "$root" ls-files -z -- '*.cpp' '*.h' | (cd "$root" && xargs -0 clang-format --dry-run --Werror)

stage "everything built with warnings as errors, and every test"
"$root/scripts/build.sh" "$root/build/ci" -DKC_WERROR=ON
ctest --test-dir "$root/build/ci" --output-on-failure -j"$jobs"

stage "the game alone, with no terminal and no SDL2"
"$root/scripts/build.sh" "$root/build/game-only" -DKC_WERROR=ON -DKC_TERMINAL=OFF -DKC_WITH_SDL=OFF \
  -DKC_BUILD_BENCH=OFF
ctest --test-dir "$root/build/game-only" --output-on-failure -j"$jobs" -L unit

# The POSIX path macOS and the BSDs take (poll, pipe, <curses.h>), forced here on Linux.
stage "the portable build: POSIX calls only"
"$root/scripts/build.sh" "$root/build/portable" -DKC_WERROR=ON -DKC_PORTABLE=ON -DKC_BUILD_BENCH=OFF
ctest --test-dir "$root/build/portable" --output-on-failure -j"$jobs" -L 'unit|terminal|e2e'

stage "every test again under AddressSanitizer and UndefinedBehaviorSanitizer"
"$root/scripts/build.sh" "$root/build/sanitize" -DKC_WERROR=ON -DKC_SANITIZE=ON -DKC_BUILD_BENCH=OFF
ctest --test-dir "$root/build/sanitize" --output-on-failure -j"$jobs"

# The Debian package: one Release build as the package is made, and lintian on the result.
stage "the Debian package, checked by lintian"
deb=$(KC_JOBS=$jobs "$root/scripts/package.sh" "$root/build/package")
# Warnings fail too: there are none, and a new one is ours to fix or to explain in the
# package's overrides.
lintian --fail-on error,warning "$deb"

stage "the browser build, and the game played in Chromium, WebKit and Firefox"
"$root/scripts/test-web.sh"
