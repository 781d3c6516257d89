#!/bin/sh
# check_system_calls.sh BINARY absent|present NAME...
# Whether the dynamic symbols BINARY takes from its libraries include each NAME: none of them
# (the portable build, which must run where those calls do not exist), or every one (the
# Linux build, which shows that this check reads the binary's symbols at all).
set -eu
binary=$1
want=$2
shift 2
symbols=$(nm -D --undefined-only "$binary" | awk '{ name = $NF; sub(/@.*/, "", name); print name }')
if [ -z "$symbols" ]; then
  echo "no undefined dynamic symbols read from $binary" >&2
  exit 1
fi
status=0
for name in "$@"; do
  if printf '%s\n' "$symbols" | grep -qx "$name"; then
    [ "$want" = present ] || { echo "$binary uses $name" >&2; status=1; }
  else
    [ "$want" = absent ] || { echo "$binary does not use $name" >&2; status=1; }
  fi
done
exit $status
