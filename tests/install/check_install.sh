#!/bin/bash
# Installs the build into a temporary prefix with DESTDIR and checks what lands there: exactly the
# files of installed_files.txt, a desktop entry, metainfo and manual pages the validators accept.
#   tests/install/check_install.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
prefix=/opt/potrina-test

DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >/dev/null
root=$stage$prefix

diff -u "$here/installed_files.txt" <(cd "$root" && find . -type f -printf '%P\n' | LC_ALL=C sort) \
  || { echo "the installed files differ from installed_files.txt" >&2; exit 1; }

desktop-file-validate "$root/share/applications/potrina.desktop"
desktop-file-validate "$root/share/potrina/autostart/potrina.desktop"
grep -qx "Exec=$prefix/bin/potrina" "$root/share/applications/potrina.desktop"
grep -qx "Exec=$prefix/bin/potrina --resident" "$root/share/potrina/autostart/potrina.desktop"
# KWin's screenshot interface answers programs whose entry asks for it.
grep -qx 'X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2' "$root/share/applications/potrina.desktop"
for size in 16 32 48 64 128; do
  [ "$(identify -format '%m %wx%h' "$root/share/icons/hicolor/${size}x${size}/apps/potrina.png")" = "PNG ${size}x$size" ] \
    || { echo "the ${size}x${size} icon is not that size" >&2; exit 1; }
done
appstreamcli validate --no-net "$root/share/metainfo/io.github.potrina.Potrina.metainfo.xml" >/dev/null
for page in man/man1/potrina.1.gz man/ja/man1/potrina.1.gz; do
  mandoc -T lint -W warning "$root/share/$page"
  # What it does, options, gestures, keys, files, settings, signals and exit status, in either language.
  text=$(mandoc -T utf8 "$root/share/$page" | sed 's/.\x08//g')
  for token in --resident --toggle Shift Ctrl+S F10 potrina.ini 111.BMP Potri.JPG HotKey Joutyu SIGTERM SIGHUP 2; do
    grep -qF -- "$token" <<<"$text" || { echo "$page does not mention $token" >&2; exit 1; }
  done
done

# The page the installed program opens is the project's help page.
cmp "$root/share/potrina/potrina.html" "$here/../../resources/help/potrina.html"
echo "installed as expected"
