# shellcheck shell=sh
# Sourced by the tests of the shell scripts: a scratch folder that goes at the end, `fail`,
# which tells one failure and counts it, and `finish`, the test's last command, which says
# MESSAGE when nothing failed and ends the test with its verdict.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

finish() {
  [ "$failures" = 0 ] && echo "$1"
  [ "$failures" = 0 ]
}
