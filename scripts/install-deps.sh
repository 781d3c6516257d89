#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing.
set -euo pipefail

packages=(g++ cmake make pkg-config libncurses-dev libgtest-dev libbenchmark-dev tmux)
# The terminal tests: the descriptions of rxvt-unicode, mlterm and kitty; an X server and the
# session bus's launcher, for the test that the game leaves no process running.
packages+=(ncurses-term kitty-terminfo xvfb dbus-x11)
# The window program's tests: X's client headers to read the window's pixels, xdotool to type.
packages+=(libx11-dev xdotool)
[ "${KC_WITH_SDL:-1}" = 1 ] && packages+=(libsdl2-dev)
# The Debian package: dpkg-shlibdeps and dpkg-buildflags, lintian, and man to check the
# manual page.
packages+=(dpkg-dev lintian man-db)
# scripts/test.sh checks the sources' layout with clang-format.
packages+=(clang-format)
# scripts/fuzz.sh: clang with libFuzzer and the sanitizers' runtime.
[ "${KC_WITH_FUZZ:-0}" = 1 ] && packages+=(clang libclang-rt-14-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
"$(dirname "$0")/apt-install.sh" ${missing[@]+"${missing[@]}"}
