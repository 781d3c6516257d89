#!/bin/sh
# The layer table, enforced on every include: each folder of src/ names the folders and the
# outside headers its sources may include. Between libraries the linker holds the line, but
# inside kc_game nothing tells the five screen folders apart, and a header of curses, SDL2,
# PulseAudio, a tty or the file system would compile in any of them on a machine that happens
# to have it.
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
#   PulseAudio  <pulse/...>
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
main      app game lessons rounds records table console content audio terminal window
content   nothing
console   nothing
audio     console PulseAudio SDL2 POSIX
terminal  console audio curses tty POSIX
window    console audio SDL2 POSIX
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

# Every include of every source, in one pass: a quoted one names its folder, one in angle
# brackets an outside name. The C library's own headers count as standard, as C++ code may
# name them either way.
# shellcheck disable=SC2016 # an awk program, not the shell's
find "$src" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) | sort |
  xargs awk -v root="$root/" -v layers="$layers" '
    BEGIN {
      rows = split(layers, row, "\n")
      for (r = 1; r <= rows; ++r) {
        n = split(row[r], word, " ")
        for (w = 2; w <= n; ++w) allowed[word[1] " " word[w]] = 1
      }
      c_library = "^(assert|ctype|errno|float|inttypes|limits|locale|math|setjmp|signal|stdarg|" \
                  "stddef|stdint|stdio|stdlib|string|time|uchar|wchar|wctype)\\.h$"
    }
    function outside(header) {
      if (header ~ /^(n?curses\.h|ncursesw?\/.*|term\.h)$/) return "curses"
      if (header ~ /^SDL/) return "SDL2"
      if (header ~ /^pulse\//) return "PulseAudio"
      if (header ~ /^(termios\.h|pty\.h|sys\/ioctl\.h)$/) return "tty"
      if (header ~ /^emscripten/) return "emscripten"
      if (header ~ /\.h$/ && header !~ c_library) return "POSIX"
      return "standard"
    }
    FNR == 1 {
      path = substr(FILENAME, length(root) + 1)
      split(path, part, "/")
      folder = part[2]
    }
    /^[ \t]*#[ \t]*include/ {
      if (!match($0, /[<"][^">]*[">]/)) next
      spelled = substr($0, RSTART, RLENGTH)
      header = substr(spelled, 2, RLENGTH - 2)
      if (spelled ~ /^"/) {
        slash = index(header, "/")
        used = slash ? substr(header, 1, slash - 1) : "no folder"
      } else {
        used = outside(header)
      }
      if (used == "standard" || used == folder || (folder " " used) in allowed) next
      printf "%s:%d: includes %s (%s), which src/%s may not use\n", path, FNR, spelled, used,
        folder > "/dev/stderr"
      bad = 1
    }
    END { exit bad }' || status=1

[ $status = 0 ] && echo "every include keeps to the layer table"
exit $status
