#!/usr/bin/env bash
# Installs the given Debian packages (the callers pass only the missing ones), with sudo when
# not root.
set -euo pipefail
[ $# -eq 0 ] && exit 0
echo "Installing: $*"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
# Several builds may install at once: wait for the package lock instead of failing.
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "$@"
