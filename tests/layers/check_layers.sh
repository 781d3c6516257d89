#!/bin/sh
# The game's layers reach down only: no source of the console, the content or the screens
# includes the terminal, the window, the sound output, curses, SDL or a tty header. The linker catches
# calls; this catches a header that would compile on a machine that happens to have curses.
# The lessons, the rounds and the records are screens side by side: each includes only its
# own headers and those of the game, the console and the content, never another's.
# Usage: check_layers.sh SOURCE_DIR
set -u
src="$1/src"
status=0
for folder in console content table game app lessons rounds records; do
  for file in "$src/$folder"/*.h "$src/$folder"/*.cpp; do
    [ -e "$file" ] || continue
    if grep -En '#include *[<"](terminal/|audio/|window/|n?curses|term\.h|SDL|termios|pty\.h|sys/ioctl)' \
      "$file"; then
      echo "  ^ $file reaches below its layer" >&2
      status=1
    fi
  done
done
for folder in lessons rounds records; do
  for file in "$src/$folder"/*.h "$src/$folder"/*.cpp; do
    [ -e "$file" ] || continue
    if grep -En '#include *"' "$file" | grep -Ev "#include *\"($folder|game|table|console|content)/"; then
      echo "  ^ $file includes beside or above its layer" >&2
      status=1
    fi
  done
done
exit $status
