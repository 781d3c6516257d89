#!/usr/bin/env bash
# Cuts web/font/cp437-8x16.bin anew from Debian's console fonts (web/font/LICENSE says which).
# The result is kept in the repository, so a build needs none of this.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fonts=/usr/share/consolefonts
if [ ! -e "$fonts/Uni2-VGA16.psf.gz" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  (cd "$work" && apt-get download console-setup-linux >/dev/null && dpkg-deb -x ./*.deb x)
  fonts="$work/x/usr/share/consolefonts"
fi
names="Uni2 FullGreek Lat15 Greek CyrSlav Hebrew Arabic"
args=()
for name in $names; do args+=("$fonts/$name-VGA16.psf.gz"); done
python3 "$root/web/font/make_font.py" "$root/web/font/cp437-8x16.bin" "${args[@]}"
