#!/bin/sh
# Builds the Debian package of a build tree into OUT and unpacks it into OUT/root the way
# dpkg lays it out, without installing anything on the system:
#   build_package.sh CPACK CPACK_CONFIG OUT
set -eu
cpack=$1
config=$2
out=$3
rm -rf "$out"
mkdir -p "$out"
if ! "$cpack" -G DEB --config "$config" -B "$out/deb" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log"
  exit 1
fi
set -- "$out"/deb/*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  echo "expected one package in $out/deb, found: $*"
  exit 1
fi
mv "$1" "$out/keycascade.deb"
dpkg-deb -x "$out/keycascade.deb" "$out/root"
