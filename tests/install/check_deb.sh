#!/bin/bash
# Makes the Debian package of the build into a temporary folder and checks its control fields, its
# contents (the files of installed_files.txt under /usr, nothing else) and what lintian says.
#   tests/install/check_deb.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" >/dev/null
deb=$(echo "$out"/potrina_*.deb)
[ -f "$deb" ] || { echo "no package made" >&2; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
expect_in() {  # expect_in FIELD ITEM...
  local value
  value=$(field "$1")
  shift
  for item in "$@"; do
    echo ", $value," | grep -q ", $item[ ,(]" || { echo "$item is missing from: $value" >&2; exit 1; }
  done
}
[ "$(field Package)" = potrina ]
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ]
# From the libraries the program links, and the platform plugin it loads.
expect_in Depends libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libjpeg62-turbo libdeflate0 liblz4-1 libxcb1 qt6-qpa-plugins qt6-wayland libwayland-client0
expect_in Recommends fonts-ipafont-gothic qt6-translations-l10n xdg-utils
# What the program does now, in lines of at most 80 characters, as Debian wants them. Read whole first:
# grep -q ends at its match, and dpkg-deb still writing into the pipe would fail the pipeline.
description=$(field Description)
grep -q "the monitor you choose" <<<"$description" || { echo "the description misses the monitor choice" >&2; exit 1; }
while IFS= read -r line; do
  [ "$(LC_ALL=C.UTF-8 bash -c 'echo ${#1}' _ "$line")" -le 80 ] || { echo "description line too long: $line" >&2; exit 1; }
done <<<"$description"

# No maintainer scripts: nothing to do at install or removal.
[ "$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep . | LC_ALL=C sort | tr '\n' ' ')" = "control md5sums " ]

diff -u <(sed 's|^|usr/|' "$here/installed_files.txt") \
  <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | LC_ALL=C sort) \
  || { echo "the package's files differ from installed_files.txt" >&2; exit 1; }

# Errors fail; warnings and information are shown.
# The desktop entry names the executable where the package puts it (KWin matches the path).
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/potrina.desktop | grep -qx 'Exec=/usr/bin/potrina'
lintian --fail-on error --info "$deb"
echo "package as expected"
