#!/usr/bin/env bash
# Builds the game and starts it in the current directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" play
"$root/scripts/build.sh" "$root/build/release" -DKC_BUILD_TESTS=OFF -DKC_BUILD_BENCH=OFF \
  -DKC_WITH_SDL="${KC_WITH_SDL:-1}" -DKC_WITH_PULSE="${KC_WITH_PULSE:-1}" >/dev/null
if [ ! -e SCORE.DTA ]; then
  # The empty table the package installs and the browser build supplies.
  cp "$root/packaging/SCORE.DTA" SCORE.DTA
  echo "Created an empty top-ten table, SCORE.DTA, in $(pwd)."
fi
exec "$root/build/release/keycascade"
