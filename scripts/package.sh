#!/usr/bin/env bash
# Builds the Debian package: package.sh [DIR] (build/package by default). A Release build
# with Debian's hardening flags, installed under /usr; prints the package's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build/package}
case $dir in /*) ;; *) dir=$PWD/$dir ;; esac
"$root/scripts/install-deps.sh" package >&2

# dpkg-buildflags maps the source folder out of the debug paths by the folder it runs in.
cd "$root"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

"$root/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DKC_BUILD_TESTS=OFF -DKC_BUILD_BENCH=OFF -DKC_WITH_SDL="${KC_WITH_SDL:-1}" \
  -DKC_WITH_PULSE="${KC_WITH_PULSE:-1}" >/dev/null
rm -f "$dir"/keycascade_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
# The one package, by its path, for the commands that follow.
ls "$dir"/keycascade_*.deb
