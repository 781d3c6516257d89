#!/bin/sh
# The game's layers reach down only: no source of the console, the content or the screens
# includes the terminal, the sound output, curses, SDL or a tty header. The linker catches
# calls; this catches a header that would compile on a machine that happens to have curses.
# Usage: check_layers.sh SOURCE_DIR
set -u
src="$1/src"
status=0
for folder in console content game app lessons rounds records; do
  for file in "$src/$folder"/*.h "$src/$folder"/*.cpp; do
    [ -e "$file" ] || continue
    # main() is the one place that joins the game to the terminal.
    [ "$file" = "$src/app/main.cpp" ] && continue
    if grep -En '#include *[<"](terminal/|audio/|n?curses|term\.h|SDL|termios|pty\.h|sys/ioctl)' \
      "$file"; then
      echo "  ^ $file reaches below its layer" >&2
      status=1
    fi
  done
done
exit $status
