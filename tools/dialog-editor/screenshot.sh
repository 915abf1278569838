#!/usr/bin/env bash
# The editor's picture for the README: the band-pass filter dialog of
# Morvelo's own script open, with the library's style dialog of its title. On a private
# X server (Xvfb, xdotool and ImageMagick's import).
#   screenshot.sh <morvelo-dlgedit> <source folder> <picture.png>
set -u
editor=$1
source=$2
picture=$3
. "$source/tests/support/smoke.sh"
smoke_begin
smoke_layer_root "$work/root" 800x600
smoke_start_xvfb 800x600x24
log="$work/editor.log"
wait_for() { smoke_line "$log" "$1" >/dev/null || fail "the editor did not say \"$1\""; }
MORVELO_ROOT="$work/root" "$editor" -I "$source/app" "$source/app/resources/morvelo.rc" >"$log" 2>&1 &
app=$!
smoke_track "$app"
wait_for "^dialog AboutDlg"
# The host window is titled after the active window: found by process.
smoke_program "$app" "the editor"
smoke_origin "$window"
# PassFilterDlg is the third entry of the dialog list, under the toolbox
# (whose first entry the editor places 15 pixels below the client top).
read -r _ _ tx ty _ <<<"$(grep '^tool 0 ' "$log")"
tools=$(grep -c '^tool ' "$log")
xdotool mousemove $((ox + tx)) $((oy + ty - 15 + tools * 30 + 8 + 2 * 16 + 8)) click 1
wait_for "^dialog PassFilterDlg"
read -r _ _ _ cx cy _ <<<"$(grep '^dialog PassFilterDlg' "$log")"
# The title: selected, then its style dialog.
xdotool mousemove $((ox + cx + 150)) $((oy + cy + 14))
sleep 0.3
xdotool click --repeat 2 --delay 80 1
wait_for "^up .* VelText"
sleep 0.5
import -window root "$picture"
xdotool key Escape
echo "wrote $picture"
