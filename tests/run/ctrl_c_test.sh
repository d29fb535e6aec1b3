#!/bin/bash
# Ctrl+C in the terminal of `make run` on a virtual display: the program ends first, as from its menu
# (the exit snapshot written, its working files gone, status 0), and its display after it.
#   tests/run/ctrl_c_test.sh SOURCE_DIR PROGRAM
set -uo pipefail
source=$1
program=$2
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL -- "-$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  cat "$work/output" >&2
  exit 1
}

# The run script where it expects the program, with settings of the test's own beside it.
mkdir -p "$work/tree/scripts" "$work/tree/build" "$work/folder"
cp "$source/scripts/run" "$source/scripts/xsession" "$source/scripts/desktop-picture" "$work/tree/scripts/"
cp "$program" "$work/tree/build/potrina"
printf '[Mode]\nSave=1\n' >"$work/tree/build/potrina.ini"

# No desktop, so a virtual one; a process group of its own, as a terminal gives a command, where
# SIGINT is not ignored.
cd "$work/folder" || exit 1
env -u DISPLAY -u WAYLAND_DISPLAY --default-signal=INT setsid "$work/tree/scripts/run" >"$work/output" 2>&1 &
pid=$!

# The overlay is up once its initial screen is written.
for ((i = 0; i < 600; i++)); do
  [ -f 111.BMP ] && break
  sleep 0.05
done
[ -f 111.BMP ] || fail "the program never started"
display=$(sed -n 's/^Running on the virtual display \(:[0-9]*\).*/\1/p' "$work/output")
[ -n "$display" ] || fail "no display announced"

kill -INT -- "-$pid"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "ended with status $status"
[ -s Potri.BMP ] || fail "no exit snapshot"
[ ! -e 111.BMP ] && [ ! -e 123.BMP ] || fail "working files left behind"
# The display went after the program.
[ ! -e "/tmp/.X11-unix/X${display#:}" ] || fail "the display $display still runs"
# The snapshot is of the desktop picture, not of a black screen.
values=$(tail -c +55 Potri.BMP | od -An -v -tu1 | tr -s ' ' '\n' | sort -u | wc -l)
[ "$values" -gt 128 ] || fail "the snapshot has $values byte values: no desktop picture"
echo "ok"
