#!/usr/bin/env bash
# Builds the game and starts it in the current directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build/release" -DKC_BUILD_TESTS=OFF -DKC_BUILD_BENCH=OFF \
  -DKC_WITH_SDL="${KC_WITH_SDL:-1}" >/dev/null
if [ ! -e SCORE.DTA ]; then
  # Ten empty records, each line ended by CR LF, the file closed by byte 26.
  for _ in 1 2 3 4 5 6 7 8 9 10; do printf '"",0,0,0\r\n'; done >SCORE.DTA
  printf '\032' >>SCORE.DTA
  echo "Created an empty top-ten table, SCORE.DTA, in $(pwd)."
fi
exec "$root/build/release/keycascade"
