#!/bin/sh
# Runs before the tests: the end-to-end tests drive the program through tmux, so it is
# installed when missing and the package manager can be used. Never fails: without tmux the
# end-to-end tests skip themselves and say why.
command -v tmux >/dev/null 2>&1 && exit 0
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -q tmux >/dev/null 2>&1 ||
    { apt-get update -q >/dev/null 2>&1 && apt-get install -y -q tmux >/dev/null 2>&1; }
fi
command -v tmux >/dev/null 2>&1 || echo "tmux is not available: the end-to-end tests will skip"
exit 0
