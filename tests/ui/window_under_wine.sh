#!/usr/bin/env bash
# Drives orvendel.exe under wine as a user would, on a virtual screen: the two
# images on its command line, "Check" and "Combine ROM..." from the keyboard,
# a path typed into the save dialog; then compares the result's bytes with
# what combining must give, and leaves a screenshot of the window before
# combining.
#   window_under_wine.sh ORVENDEL_EXE FIXTURES_EXE SCREENSHOT_PNG
set -euo pipefail

exe=$1
fixtures=$2
screenshot=$3
work=$(mktemp -d)
screen= program=

finish() {
  [ -z "$program" ] || kill "$program" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  [ -z "$screen" ] || kill "$screen" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -n "$screen" ]; then import -display "$DISPLAY" -window root "$work/at-failure.png" 2>/dev/null &&
    cp "$work/at-failure.png" "${screenshot%.png}-at-failure.png" && echo "screen: ${screenshot%.png}-at-failure.png" >&2; fi
  exit 1
}

# wait_for SECONDS TEST...: runs TEST every half second until it succeeds.
wait_for() {
  local tries=$(($1 * 2))
  shift
  while ! "$@" 2>/dev/null; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.5
  done
}

# A screen of its own, its number free of other servers.
for number in $(seq 120 160); do
  [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] || break
done
Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
screen=$!
export DISPLAY=":$number"
wait_for 10 xdotool getdisplaygeometry >/dev/null || fail "Xvfb did not start"

wine "$fixtures" "$(winepath -w "$work")" || fail "the images could not be written"
output_windows="$(winepath -w "$work")\\combined.bin"

# wine's virtual desktop draws dialogs as Windows does; on a bare X screen
# closed dialogs can stay drawn.
wine explorer /desktop=orvendel,1024x768 "$exe" "$(winepath -w "$work/sk.bin")" \
  "$(winepath -w "$work/sonic3.bin")" >"$work/program.log" 2>&1 &
program=$!

# The window is ready when its title shows.
wait_for 60 xdotool search --name '^Orvendel$' || fail "the window did not open"
# The images are read once the window is up; give the pictures time to show.
sleep 3
import -display "$DISPLAY" -window root "$screenshot" || fail "no screenshot"
echo "screenshot: $screenshot"

# ROM 1's button has the focus: past ROM 2's to "Check what the result ROM
# will be!", which enables "Combine ROM...", the next in turn.
xdotool key Tab Tab space
sleep 1
xdotool key Tab space
# wine's save dialog has no title to wait for: give it time to open.
sleep 5
# The name field has the focus, holding the suggested name.
xdotool key ctrl+a
xdotool type --delay 20 "$output_windows"
xdotool key Return
wait_for 60 test -s "$work/combined.bin" || fail "nothing was written to $output_windows"
wait_for 60 xdotool search --name '^Finished!$' || fail "the finished message did not show"
cmp "$work/expected.bin" "$work/combined.bin" || fail "the combined image differs from the expected bytes"
xdotool key Return
echo "orvendel.exe combined $(stat -c %s "$work/combined.bin") bytes byte-exact under wine"
