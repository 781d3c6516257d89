#!/usr/bin/env bash
# What each install profile asks apt for, on a machine where apt, dpkg-query and sudo are
# stood in for: scripts/play.sh, run whole in a copy of the scripts with a stand-in build,
# must ask for the compiler, CMake, pkg-config, ncurses and the sound's libraries (PulseAudio's
# client and SDL2) and nothing of the tests'.
# Usage: install_profiles_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
# shellcheck source=tests/support/script_test.sh
. "$source_dir/tests/support/script_test.sh"

# The stand-ins: apt-get writes the packages it is asked to install, one a line, to
# $scratch/asked; dpkg-query knows only the packages listed in $KC_TEST_INSTALLED (the package
# is its last argument).
mkdir -p "$scratch/bin"
cat >"$scratch/bin/apt-get" <<'STAND_IN'
#!/bin/sh
asking=0
for arg in "$@"; do
  case $arg in
    install) asking=1 ;;
    -*) ;;
    *) [ $asking = 1 ] && echo "$arg" >>"$KC_TEST_ASKED" ;;
  esac
done
exit 0
STAND_IN
cat >"$scratch/bin/dpkg-query" <<'STAND_IN'
#!/bin/sh
for package; do :; done
for name in $KC_TEST_INSTALLED; do
  [ "$name" = "$package" ] && printf 'install ok installed' && exit 0
done
exit 1
STAND_IN
printf '#!/bin/sh\nexec "$@"\n' >"$scratch/bin/sudo"
chmod +x "$scratch/bin/"*
export PATH="$scratch/bin:$PATH" KC_TEST_ASKED="$scratch/asked"

# The packages asked for, sorted, after running the given command on a bare machine.
asked_by() {
  rm -f "$KC_TEST_ASKED"
  "$@" >/dev/null
  [ -e "$KC_TEST_ASKED" ] && sort "$KC_TEST_ASKED"
  return 0
}
sorted() { printf '%s\n' "$@" | sort; }
expect_same() {
  local what=$1 got=$2 want=$3
  [ "$got" = "$want" ] || fail "$what asked for [$(tr '\n' ' ' <<<"$got")], not [$(tr '\n' ' ' <<<"$want")]"
}

# scripts/play.sh whole, in a copy of the tree whose build only puts a stand-in game in
# place, started in a folder of its own.
tree="$scratch/tree"
mkdir -p "$tree/scripts" "$tree/packaging" "$scratch/play"
cp "$source_dir/scripts/play.sh" "$source_dir/scripts/install-deps.sh" \
  "$source_dir/scripts/apt-install.sh" "$tree/scripts/"
cp "$source_dir/packaging/SCORE.DTA" "$tree/packaging/"
cat >"$tree/scripts/build.sh" <<'STAND_IN'
#!/bin/sh
mkdir -p "$1" && printf '#!/bin/sh\necho played\n' >"$1/keycascade" && chmod +x "$1/keycascade"
STAND_IN
chmod +x "$tree/scripts/build.sh"
play_sound=(g++ cmake make pkg-config libncurses-dev libpulse-dev libsdl2-dev)
play_bell=(g++ cmake make pkg-config libncurses-dev)

got=$(cd "$scratch/play" && KC_TEST_INSTALLED="" asked_by bash "$tree/scripts/play.sh")
expect_same "play.sh" "$got" "$(sorted "${play_sound[@]}")"
[ "$(cd "$scratch/play" && bash "$tree/scripts/play.sh" 2>/dev/null | tail -1)" = played ] ||
  fail "play.sh did not start the game"
cmp -s "$scratch/play/SCORE.DTA" "$source_dir/packaging/SCORE.DTA" ||
  fail "play.sh did not put the empty table in the folder it plays in"
got=$(cd "$scratch/play" && KC_WITH_SDL=0 KC_TEST_INSTALLED="" asked_by bash "$tree/scripts/play.sh")
expect_same "play.sh without SDL2" "$got" "$(sorted "${play_bell[@]}" libpulse-dev)"
got=$(cd "$scratch/play" && KC_WITH_SDL=0 KC_WITH_PULSE=0 KC_TEST_INSTALLED="" \
  asked_by bash "$tree/scripts/play.sh")
expect_same "play.sh without sound libraries" "$got" "$(sorted "${play_bell[@]}")"

# Only what is missing is asked for, and nothing at all when nothing is.
install_deps="$source_dir/scripts/install-deps.sh"
got=$(KC_TEST_INSTALLED="cmake libpulse-dev libsdl2-dev" asked_by bash "$install_deps" play)
expect_same "play with cmake and the sound there" "$got" \
  "$(sorted g++ make pkg-config libncurses-dev)"
got=$(KC_TEST_INSTALLED="${play_sound[*]}" asked_by bash "$install_deps" play)
expect_same "play with everything there" "$got" ""

# Each profile holds the one before it and adds its own.
package=$(KC_TEST_INSTALLED="" asked_by bash "$install_deps" package)
expect_same "package" "$package" "$(sorted "${play_sound[@]}" dpkg-dev)"
tests=$(KC_TEST_INSTALLED="" asked_by bash "$install_deps" test)
fuzz=$(KC_TEST_INSTALLED="" asked_by bash "$install_deps" fuzz)
[ -z "$(comm -23 <(echo "$package") <(echo "$tests"))" ] || fail "test lacks some of package"
for needed in libgtest-dev libbenchmark-dev tmux lintian clang-format pulseaudio \
  pulseaudio-utils xvfb xdotool openbox; do
  grep -qx "$needed" <<<"$tests" || fail "test does not ask for $needed"
done
grep -qx clang <<<"$tests" && fail "test asks for clang, which only fuzzing needs"
expect_same "fuzz" "$fuzz" "$(printf '%s\n' "$tests" clang libclang-rt-14-dev | sort)"

# No profile, or an unknown one, is refused before apt is asked anything.
for profile in "" player; do
  rm -f "$KC_TEST_ASKED"
  status=0
  KC_TEST_INSTALLED="" bash "$install_deps" $profile >/dev/null 2>&1 || status=$?
  [ "$status" = 2 ] || fail "profile '$profile' ended with $status, not the usage error 2"
  [ ! -e "$KC_TEST_ASKED" ] || fail "profile '$profile' asked apt for packages"
done

finish "every install profile asked for its own packages"
