#!/bin/sh
# The layer table, enforced on every include: each folder of src/ names the folders and the
# outside headers its sources may include. Between libraries the linker holds the line, but
# inside kc_game nothing tells the five screen folders apart, and a header of curses, SDL2, a
# tty or the file system would compile in any of them on a machine that happens to have it.
# The table's rows are the "Uses" column of docs/architecture.md, which must say the same.
# Usage: check_layers.sh SOURCE_DIR
set -u
export LC_ALL=C
root=$1
src="$root/src"
page="$root/docs/architecture.md"

# Folder, then what it uses: other folders of src/, and these outside names:
#   curses      <curses.h>, <ncursesw/...>, <term.h>
#   SDL2        <SDL...>
#   tty         <termios.h>, <pty.h>, <sys/ioctl.h>
#   emscripten  <emscripten...>
#   POSIX       any other system header (<unistd.h>, <fcntl.h>, <sys/stat.h>, <dirent.h> ...)
# Every folder may include its own headers, the C++ standard library and the C one.
layers='
app       game lessons rounds records table console content
game      console
lessons   game console content
rounds    game console content
records   game table console content
table     console POSIX
main      app game lessons rounds records table console content audio terminal
content   nothing
console   nothing
audio     console SDL2 POSIX
terminal  console audio curses tty POSIX
web       app game lessons rounds records table console content emscripten POSIX
'

status=0
complain() {
  echo "$*" >&2
  status=1
}

uses_of() {
  echo "$layers" | awk -v folder="$1" '$1 == folder { $1 = ""; print substr($0, 2) }'
}

# The C library's own headers, which C++ code may name either way.
c_library='assert|ctype|errno|float|inttypes|limits|locale|math|setjmp|signal|stdarg|stddef|stdint|stdio|stdlib|string|time|uchar|wchar|wctype'

# The outside name a system header belongs to.
outside_name() {
  case $1 in
    curses.h | ncurses.h | ncursesw/* | ncurses/* | term.h) echo curses ;;
    SDL*) echo SDL2 ;;
    termios.h | pty.h | sys/ioctl.h) echo tty ;;
    emscripten*) echo emscripten ;;
    *.h) echo "$1" | grep -Eqx "($c_library)\.h" && echo standard || echo POSIX ;;
    *) echo standard ;;
  esac
}

# Every folder has its row, and every row its folder.
for dir in "$src"/*/; do
  folder=$(basename "$dir")
  [ -n "$(uses_of "$folder")" ] || complain "src/$folder has no row in the layer table of $0"
done
for folder in $(echo "$layers" | awk '{ print $1 }'); do
  [ -d "$src/$folder" ] || complain "the layer table has a row for src/$folder, which is gone"
done

# The page's "Uses" column says what the table says.
for folder in $(echo "$layers" | awk '{ print $1 }'); do
  want=$(uses_of "$folder" | tr ' ' '\n' | sort | tr '\n' ' ')
  cell=$(awk -F'|' -v name="\`src/$folder\`" '{ gsub(/^ +| +$/, "", $2) }
    $2 == name { print $(NF - 1) }' "$page")
  got=$(echo "$cell" | tr ',' '\n' | sed 's/^ *//; s/ *$//' | grep -v '^$' | sort | tr '\n' ' ')
  [ "$got" = "$want" ] ||
    complain "docs/architecture.md gives src/$folder the uses [$got], the layer table [$want]"
done

for dir in "$src"/*/; do
  folder=$(basename "$dir")
  uses=" $folder $(uses_of "$folder") "
  for file in $(find "$dir" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) | sort); do
    grep -En '^[[:space:]]*#[[:space:]]*include' "$file" | while IFS= read -r line; do
      number=${line%%:*}
      spelled=$(echo "$line" | sed -En 's/^[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*([<"][^">]*[">]).*/\1/p')
      header=${spelled#?}
      header=${header%?}
      case $spelled in
        \"*)
          used=${header%%/*}
          [ "$used" = "$header" ] && used="no folder"
          ;;
        *) used=$(outside_name "$header") ;;
      esac
      [ "$used" = standard ] && continue
      case $uses in
        *" $used "*) ;;
        *)
          echo "${file#"$root"/}:$number: includes $spelled ($used), which src/$folder may not use" >&2
          echo bad
          ;;
      esac
    done | grep bad >/dev/null && status=1
  done
done

[ $status = 0 ] && echo "every include keeps to the layer table"
exit $status
