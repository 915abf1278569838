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
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; for log in "$work"/*.log; do [ -f "$log" ] && sed "s|^|  $(basename "$log"): |" "$log"; done; exit 1; }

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

xvfb=
start_xvfb() {
  exec 3<> <(:)
  # -noreset: a root property set by one client outlives it.
  Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" "${@:2}" -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  pids+=("$xvfb")
  local number
  read -r -t 10 number <&3 || fail "Xvfb did not start"
  exec 3<&-
  export DISPLAY=":$number"
}

program=
window=
start_program() {
  rm -f "$settings"
  (cd "$run" && MORVELO_ROOT="$root" exec "$bin/morvelo") >"$work/program.log" 2>&1 &
  program=$!
  pids+=("$program")
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$program" 2>/dev/null | head -1)
  [ -n "$window" ] || fail "no window appeared"
}
title_is() {
  for _ in $(seq 100); do
    [[ $(xdotool getwindowname "$window" 2>/dev/null) =~ $1 ]] && return 0
    sleep 0.1
  done
  fail "the title never matched $1"
}
past_splash() {
  title_is '^About Morvelo$'
  sleep 0.5
  xdotool windowfocus --sync "$window" key Return
  title_is '^Morvelo for Windows'
}
# The program's exit status, waiting up to five seconds for it to end.
ended_with() {
  for _ in $(seq 50); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$program" 2>/dev/null && fail "$1: the program did not end"
  wait "$program"
}
ended_as_session() {
  ended_with "$1"
  local status=$?
  [ "$status" = 0 ] || fail "$1: exit status $status, not 0"
  [ -f "$settings" ] || fail "$1: the settings were not written"
}

start_xvfb

# SIGTERM during the splash.
start_program
title_is '^About Morvelo$'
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
kill "$xvfb"
ended_as_session "the display gone"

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
kill "$xvfb"
start_xvfb 3840x2160x24 -dpi 96
dense "96 dpi screen" "" 1024
if command -v xprop >/dev/null; then
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t192\n')"
  dense "Xft.dpi 192" "" 2048
fi
echo "passed"
