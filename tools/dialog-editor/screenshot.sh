#!/usr/bin/env bash
# The editor's picture for the README: the band-pass filter dialog of
# Morvelo's own script open, with the library's style dialog of its title. On a private
# X server (Xvfb, xdotool and ImageMagick's import).
#   screenshot.sh <morvelo-dlgedit> <source folder> <picture.png>
set -u
editor=$1
source=$2
picture=$3
work=$(mktemp -d)
mkdir -p "$work/root"
printf '[display]\nbackend=sdl\nwidth=800\nheight=600\nscale=1\n' > "$work/root/PLATFORM.INI"
xvfb=""
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
. "$source/tools/smoke_xvfb.sh"
start_private_xvfb 161 180 "$work/xvfb.log"
log="$work/editor.log"
wait_for() {
  for _ in $(seq 100); do grep -q "$1" "$log" && return 0; sleep 0.1; done
  echo "the editor did not say \"$1\""; cat "$log"; exit 1
}
MORVELO_ROOT="$work/root" "$editor" -I "$source/app" "$source/app/resources/morvelo.rc" >"$log" 2>&1 &
app=$!
wait_for "^dialog AboutDlg"
window=""
for _ in $(seq 100); do
  # The host window is titled after the active window: found by process.
  window=$(xdotool search --pid "$app" 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the editor's window did not appear"; cat "$log"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"
# PassFilterDlg is the third entry of the dialog list, under the toolbox
# (whose first entry the editor places 15 pixels below the client top).
read -r _ _ tx ty _ <<<"$(grep '^tool 0 ' "$log")"
tools=$(grep -c '^tool ' "$log")
xdotool mousemove $((X + tx)) $((Y + ty - 15 + tools * 30 + 8 + 2 * 16 + 8)) click 1
wait_for "^dialog PassFilterDlg"
read -r _ _ _ cx cy _ <<<"$(grep '^dialog PassFilterDlg' "$log")"
# The title: selected, then its style dialog.
xdotool mousemove $((X + cx + 150)) $((Y + cy + 14))
sleep 0.3
xdotool click --repeat 2 --delay 80 1
wait_for "^up .* VelText"
sleep 0.5
import -window root "$picture"
xdotool key Escape
echo "wrote $picture"
