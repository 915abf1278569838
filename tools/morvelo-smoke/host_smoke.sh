#!/usr/bin/env bash
# The real program at the border with its host: without a display it says
# why and exits 1; a second start brings the first copy's window to the
# front and says so; SIGTERM (also during the splash) and SIGINT end it as
# the end of a session does (exit 0, settings written); a second signal
# within two seconds ends it at once; the X server going away ends it as
# the end of a session does too. On a 3840 x 2160 desktop at 192 dpi (by
# the screen's size, or by Xft.dpi) the window takes two host pixels a
# screen pixel, unless PLATFORM.INI says scale=1.
#
#   host_smoke.sh BIN_FOLDER
#
# Exit status 0 passed, 1 failed, 77 skipped (no Xvfb or xdotool).
set -uo pipefail

bin=$(cd "${1:?usage: host_smoke.sh BIN_FOLDER}" && pwd)
. "$(dirname "${BASH_SOURCE[0]}")/../../tests/support/smoke.sh"
smoke_need Xvfb xdotool
smoke_begin

root="$work/root"
run="$root/drive_c/MORVELO"
settings="$root/drive_c/WINDOWS/MORVELO.INI"
mkdir -p "$run" "$root/drive_c/WINDOWS"
printf '[audio]\ndevice=null\n[display]\nbackend=sdl\nscale=1\n' > "$root/PLATFORM.INI"
cp "$bin/DEFAULT.WAV" "$run/"

# No desktop, and a desktop that does not answer: one line, exit 1.
for case in "unset" ":93"; do
  if [ "$case" = unset ]; then
    (cd "$run" && env -u DISPLAY -u WAYLAND_DISPLAY MORVELO_ROOT="$root" timeout 10 "$bin/morvelo") >"$work/out" 2>"$work/err"
  else
    (cd "$run" && env -u WAYLAND_DISPLAY DISPLAY="$case" MORVELO_ROOT="$root" timeout 10 "$bin/morvelo") >"$work/out" 2>"$work/err"
  fi
  status=$?
  [ "$status" = 1 ] || fail "DISPLAY $case: exit status $status, not 1"
  grep -q '^morvelo: cannot open a window: ' "$work/err" || fail "DISPLAY $case: no reason given: $(cat "$work/err")"
done

# -noreset: a root property set by one client outlives it.
start_xvfb() { smoke_start_xvfb "${1:-1024x768x24}" "${@:2}" -noreset; }

program=
window=
start_program() {
  rm -f "$settings"
  (cd "$run" && MORVELO_ROOT="$root" exec "$bin/morvelo") >"$work/program.log" 2>&1 &
  program=$!
  smoke_program "$program"
}
past_splash() {
  title_is '^About Morvelo$'
  sleep 0.5
  keys Return
  title_is '^Morvelo for Windows'
}
# The program's exit status, waiting up to fifteen seconds for it to end: it
# ends within a second, but a loaded machine (a sanitizer build on two
# cores) may take longer; only a program that never ends fails.
ended_with() { smoke_ended "$program" "$1: the program" 15; }
ended_as_session() {
  ended_with "$1"
  local status=$?
  [ "$status" = 0 ] || fail "$1: exit status $status, not 0"
  [ -f "$settings" ] || fail "$1: the settings were not written"
}

start_xvfb

# A second start during the splash, then SIGTERM during the splash.
start_program
title_is '^About Morvelo$'
(cd "$run" && MORVELO_ROOT="$root" timeout 10 "$bin/morvelo") >"$work/second.log" 2>&1
status=$?
[ "$status" = 0 ] || fail "the second copy during the splash ended with $status"
grep -qx 'morvelo: already running; its window was brought to the front' "$work/second.log" ||
  fail "the second copy during the splash said: $(cat "$work/second.log")"
kill -TERM "$program"
ended_as_session "SIGTERM during the splash"

# A second start, then SIGINT.
start_program
past_splash
(cd "$run" && MORVELO_ROOT="$root" timeout 10 "$bin/morvelo") >"$work/second.log" 2>&1
status=$?
[ "$status" = 0 ] || fail "the second copy ended with $status"
[ "$(wc -l < "$work/second.log")" = 1 ] || fail "the second copy did not say one line"
grep -q '^morvelo: already running; its window was brought to the front$' "$work/second.log" ||
  fail "the second copy said: $(cat "$work/second.log")"
kill -0 "$program" 2>/dev/null || fail "the first copy ended"
kill -INT "$program"
ended_as_session "SIGINT"

# Two signals at once (held back while the program is stopped): the
# second ends it at once, by the signal.
start_program
past_splash
kill -STOP "$program"
kill -INT "$program"
kill -TERM "$program"
kill -CONT "$program"
ended_with "a second signal"
status=$?
[ "$status" -gt 128 ] || fail "a second signal: exit status $status, not by the signal"

# The X server goes away under the program.
start_program
past_splash
kill "$smoke_xvfb"
ended_as_session "the display gone"

# A program with no timer running waits for input without end; it too sees
# the X server go and ends (the dialog editor, when it is built).
if [ -x "$bin/morvelo-dlgedit" ]; then
  start_xvfb
  (cd "$run" && MORVELO_ROOT="$root" exec "$bin/morvelo-dlgedit") >"$work/dlgedit.log" 2>&1 &
  program=$!
  smoke_program "$program" "the dialog editor"
  sleep 0.5
  kill "$smoke_xvfb"
  ended_with "the display gone under the dialog editor"
  status=$?
  [ "$status" = 0 ] || fail "the dialog editor ended with $status when the display went"
fi

# High density: the window's size in host pixels for each way of saying it.
window_width() { xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p'; }
dense() {
  local what=$1 ini=$2 expected=$3
  printf '[audio]\ndevice=null\n%b' "$ini" > "$root/PLATFORM.INI"
  start_program
  local width
  width=$(window_width)
  [ "$width" = "$expected" ] || fail "$what: the window is $width pixels wide, not $expected"
  kill -TERM "$program"
  ended_as_session "$what"
}
start_xvfb 3840x2160x24 -dpi 192
dense "192 dpi screen" "" 2048
dense "192 dpi screen, scale=1" "[display]\nscale=1\n" 1024
kill "$smoke_xvfb"
start_xvfb 3840x2160x24 -dpi 96
dense "96 dpi screen" "" 1024
if command -v xprop >/dev/null; then
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t192\n')"
  dense "Xft.dpi 192" "" 2048
fi
echo "passed"
