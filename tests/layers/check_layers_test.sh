#!/bin/sh
# The layer check itself: on a copy of the tree it passes, and one include planted against
# the table, in any folder, fails it and is named; so do a folder without a row and a page
# whose "Uses" column says otherwise.
# Usage: check_layers_test.sh SOURCE_DIR
set -u
root=$1
# shellcheck source=tests/support/script_test.sh
. "$root/tests/support/script_test.sh"

fresh_copy() {
  rm -rf "$scratch/tree"
  mkdir -p "$scratch/tree/docs"
  cp -R "$root/src" "$scratch/tree/src"
  cp "$root/docs/architecture.md" "$scratch/tree/docs/"
}
check() {
  sh "$root/tests/layers/check_layers.sh" "$scratch/tree" >"$scratch/out" 2>&1
}

fresh_copy
check || fail "the copy of the tree does not pass: $(cat "$scratch/out")"

# Folder, then a header its sources must not include: a layer above it or beside it, or an
# outside header it has no business with.
while read -r folder header; do
  [ -n "$folder" ] || continue
  case $header in
    \<*) spelled=$header ;;
    *) spelled="\"$header\"" ;;
  esac
  printf '#pragma once\n#include %s\n' "$spelled" >"$scratch/tree/src/$folder/planted.h"
  if check; then
    fail "src/$folder including $header passed"
  elif ! grep -qF "src/$folder/planted.h:2: includes $spelled" "$scratch/out"; then
    fail "src/$folder including $header failed without naming it: $(cat "$scratch/out")"
  fi
  rm "$scratch/tree/src/$folder/planted.h"
done <<'CASES'
app       terminal/terminal_host.h
game      app/flow.h
lessons   rounds/round_clock.h
rounds    records/top_ten.h
records   lessons/lessons.h
table     game/game.h
main      web/web_host.h
content   console/console.h
console   game/game.h
audio     terminal/terminal_host.h
terminal  app/flow.h
window    terminal/terminal_host.h
window    <termios.h>
web       terminal/terminal_host.h
app       <unistd.h>
game      <fcntl.h>
lessons   <sys/stat.h>
rounds    <dirent.h>
records   <sys/file.h>
console   <ncursesw/curses.h>
content   <SDL.h>
game      <termios.h>
app       <emscripten.h>
table     <curses.h>
audio     <sys/ioctl.h>
records   flat_name.h
CASES

# Deeper in a folder, in a .cpp, written with blanks after the hash: found all the same.
mkdir -p "$scratch/tree/src/rounds/inner"
printf '#include <string>\n  #  include   "app/flow.h"\n' >"$scratch/tree/src/rounds/inner/planted.cpp"
check && fail "a planted include in src/rounds/inner passed"
grep -q "src/rounds/inner/planted.cpp:2:" "$scratch/out" || fail "src/rounds/inner not named"

# What the table allows passes: the folder's own headers, its uses, both standard libraries.
fresh_copy
printf '#include "table/x.h"\n#include "console/y.h"\n#include <fcntl.h>\n#include <cstdint>\n#include <stdint.h>\n' \
  >"$scratch/tree/src/table/planted.h"
printf '#include "game/x.h"\n#include "console/y.h"\n#include <vector>\n#include <string.h>\n' \
  >"$scratch/tree/src/lessons/planted.h"
check || fail "allowed includes failed: $(cat "$scratch/out")"

# A new folder needs its row; a row needs its folder; the page must agree.
fresh_copy
mkdir "$scratch/tree/src/gamepad"
check && fail "a folder without a row passed"
grep -q "src/gamepad has no row" "$scratch/out" || fail "the folder without a row not named"
fresh_copy
rm -r "$scratch/tree/src/content"
check && fail "a row without its folder passed"
fresh_copy
# shellcheck disable=SC2016 # the backquotes are the page's own
sed -i 's/^\(| `src\/game` |.*| \)console |$/\1console, content |/' "$scratch/tree/docs/architecture.md"
check && fail "a page giving src/game more uses passed"
grep -q "src/game the uses" "$scratch/out" || fail "the page's row for src/game not named"

finish "the layer check fails on every planted include"
