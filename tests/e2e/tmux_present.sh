#!/bin/sh
# Runs before the tests that drive the program through tmux. scripts/install-deps.sh test installs
# tmux; a test run installs nothing. Without it this check is skipped, and so are those tests,
# each saying why; any other fault of theirs fails them.
command -v tmux >/dev/null 2>&1 && exit 0
echo "tmux is not installed (scripts/install-deps.sh test installs it): the tests in tmux skip"
exit 77
