#!/usr/bin/env bash
# Installs the Debian packages one task needs, only those that are missing:
#   install-deps.sh play      building and playing the game (scripts/play.sh)
#   install-deps.sh package   that, and making the Debian package (scripts/package.sh)
#   install-deps.sh test      that, and everything the tests use (scripts/test.sh)
#   install-deps.sh fuzz      that, and clang with libFuzzer (scripts/fuzz.sh)
# Each profile holds the one before it, so a player's machine gets no test toolchain.
# A package belongs to the first profile that needs it.
set -euo pipefail

profile=${1:-}
case $profile in
  play | package | test | fuzz) ;;
  *)
    echo "usage: install-deps.sh play|package|test|fuzz" >&2
    exit 2
    ;;
esac

# play: the compiler and CMake (with make, which CMake's default generator runs), and the
# libraries the game links or opens: ncurses, and for the sound PulseAudio's client and SDL2,
# found by pkg-config (both are loaded at run time; the build needs their headers).
packages=(g++ cmake make pkg-config libncurses-dev)
[ "${KC_WITH_PULSE:-1}" = 1 ] && packages+=(libpulse-dev)
[ "${KC_WITH_SDL:-1}" = 1 ] && packages+=(libsdl2-dev)

if [ "$profile" != play ]; then
  # package: dpkg-buildflags for Debian's hardening flags, dpkg-shlibdeps for the
  # package's dependencies.
  packages+=(dpkg-dev)
fi

if [ "$profile" = test ] || [ "$profile" = fuzz ]; then
  packages+=(libgtest-dev libbenchmark-dev tmux)
  # The terminal tests: the descriptions of rxvt-unicode, mlterm and kitty; an X server and
  # the session bus's launcher, for the test that the game leaves no process running.
  packages+=(ncurses-term kitty-terminfo xvfb dbus-x11)
  # The window program's tests: X's client headers to read the window's pixels, xdotool to
  # type at it, and a light window manager that takes it to full screen and back.
  packages+=(libx11-dev xdotool openbox)
  # A sound server with a null sink and its tools, for the tests that play real sound into
  # a sink of their own and record it.
  packages+=(pulseaudio pulseaudio-utils)
  # The package checked by lintian, and its manual page by man; the window's desktop entry and
  # metainfo by their validators.
  packages+=(lintian man-db desktop-file-utils appstream)
  # scripts/test.sh checks the sources' layout with clang-format.
  packages+=(clang-format)
  # The shared-table tests make real users and groups (useradd, groupadd) and wait for one
  # another with flock.
  packages+=(passwd util-linux)
fi

if [ "$profile" = fuzz ]; then
  # clang with libFuzzer and the sanitizers' runtime.
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
"$(dirname "$0")/apt-install.sh" ${missing[@]+"${missing[@]}"}
