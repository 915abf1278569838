#!/usr/bin/env bash
# Smoke test of the dialog editor on the host display: a private X server,
# the real SDL window, mouse and keys from xdotool. It makes a new dialog
# in an empty script, places one control of each toolbox entry (the
# library's four classes and the six standard controls), gives the button
# a caption through the library's style dialog, moves and sizes controls
# with the mouse and the keys, deletes one, saves, compiles the script
# with morvelo-rc and shows the dialog in the test program. Screenshots
# stay in the work folder. Exit 77 (skipped) when the X tools are missing.
#   smoke_test.sh <morvelo-dlgedit> <morvelo-rc> <dlgedit_show> <style header folder> <work folder>
set -u
editor=$1
compiler=$2
show=$3
headers=$4
work=$5
. "$(dirname "${BASH_SOURCE[0]}")/../../support/smoke.sh"
smoke_need Xvfb xdotool import
smoke_begin "$work"
smoke_layer_root "$work/root" 800x600
script="$work/new.rc"
printf '// A script the smoke test fills.\n' > "$script"
smoke_start_xvfb 800x600x24

log="$work/editor.log"
# Waits for the editor's n-th line starting with `what` and prints it.
waitLine() { smoke_line "$log" "^$1 " "$2"; }
# Drags from X Y through the points DX DY from it, pressed on the first.
# Each step waits a little, so that the window has the pointer where the
# step put it before the next one (the machine may be busy).
drag() {
  local x=$1 y=$2
  shift 2
  xdotool mousemove "$x" "$y"
  sleep 0.3
  xdotool mousedown 1
  while [ $# -ge 2 ]; do
    sleep 0.3
    xdotool mousemove $((x + $1)) $((y + $2))
    shift 2
  done
  sleep 0.3
  xdotool mouseup 1
  sleep 0.3
}

MORVELO_ROOT="$work/root" "$editor" "$script" >"$log" 2>&1 &
app=$!
smoke_track "$app"
smoke_window_named "Dialog Editor" "the editor's window"
waitLine opened 1 >/dev/null || fail "the script was not opened"

# A new dialog; its client area is where the editor says.
xdotool key ctrl+n
shown=1
line=$(waitLine dialog $shown) || fail "no new dialog was shown"
read -r _ _ _ cx cy _ bx by <<<"$line"
tools=$(grep -c '^tool ' "$log")
[ "$tools" = 10 ] || fail "the toolbox has $tools entries, not 10"

# One control of each entry, on a grid: each placing shows the dialog anew.
i=0
while read -r _ _ tx ty title; do
  x=$((ox + cx + 8 + (i % 3) * 120)); y=$((oy + cy + 8 + (i / 3) * 45))
  xdotool mousemove $((ox + tx)) $((oy + ty))
  sleep 0.2
  xdotool click 1
  sleep 0.2
  xdotool mousemove "$x" "$y"
  sleep 0.2
  xdotool click 1
  shown=$((shown + 1))
  waitLine dialog $shown >/dev/null || fail "placing \"$title\" did not show the dialog again"
  i=$((i + 1))
done < <(grep '^tool ' "$log")
import -window root "$work/placed.png"

# The button's caption through the library's style dialog (a double click
# on it); Return confirms.
xdotool mousemove $((ox + cx + 14)) $((oy + cy + 14))
sleep 0.3
xdotool click --repeat 2 --delay 80 1
line=$(waitLine up 1) || fail "no style dialog came up for the button"
case "$line" in *VelButton) ;; *) fail "\"$line\" came up, not the button's style dialog" ;; esac
sleep 0.3
import -window root "$work/style-dialog.png"
xdotool type --delay 40 "Play"
xdotool key Return
shown=$((shown + 1))
waitLine dialog $shown >/dev/null || fail "the style dialog's OK did not show the dialog again"

# The edit box (the sixth entry): dragged 35 pixels right and 24 down, one
# dialog unit further with the right arrow, two units higher with Shift
# and the down arrow. The editor says how many pixels 4 by 8 units are.
editX=$(( (8 + 240) * 4 / bx + 35 * 4 / bx + 1 )); editY=$(( (8 + 45) * 8 / by + 24 * 8 / by ))
ex=$((ox + cx + 8 + 240 + 20)); ey=$((oy + cy + 8 + 45 + 5))
drag "$ex" "$ey" 15 10 35 24
xdotool key Right shift+Down shift+Down
sleep 0.5
# The list box (the eighth entry, 60 by 40 units) sized by its lower right
# corner: 16 pixels right and down.
lx=$(( (8 + 120) * 4 / bx )); ly=$(( (8 + 90) * 8 / by ))
cornerX=$(( ox + cx + (lx + 60) * bx / 4 - 3 )); cornerY=$(( oy + cy + (ly + 40) * by / 8 - 3 ))
listCx=$(( 60 + 16 * 4 / bx )); listCy=$(( 40 + 16 * 8 / by ))
drag "$cornerX" "$cornerY" 8 8 16 16
sleep 0.2
# One more button, placed and deleted again.
read -r _ _ tx ty _ <<<"$(grep '^tool 4 ' "$log")"
xdotool mousemove $((ox + tx)) $((oy + ty))
sleep 0.2
xdotool click 1
sleep 0.2
xdotool mousemove $((ox + cx + 250)) $((oy + cy + 150))
sleep 0.2
xdotool click 1
sleep 0.5
xdotool key Delete
sleep 0.5
import -window root "$work/edited.png"

xdotool key ctrl+s
waitLine saved 1 >/dev/null || fail "Save did not save"
controls=$(grep -c '^  CONTROL ' "$script")
[ "$controls" = 10 ] || fail "the saved dialog has $controls controls, not 10"
grep -q '^  CONTROL "Play", 100, "VelBut", BUT_NORMALBOX | BUTTEXT_FLAT, ' "$script" ||
  fail "the button was not saved with its caption and flags text"
grep -q '^// A script the smoke test fills.$' "$script" || fail "the script's comment is gone"
grep -q "^  CONTROL \"\", 105, \"Edit\", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, $editX, $editY, 60, 14\$" "$script" ||
  fail "the edit box is not at $editX, $editY, 60 by 14: $(grep '"Edit"' "$script")"
grep -q "^  CONTROL \"\", 107, \"ListBox\", WS_BORDER | WS_VSCROLL | LBS_NOTIFY, $lx, $ly, $listCx, $listCy\$" "$script" ||
  fail "the list box is not $listCx by $listCy at $lx, $ly: $(grep '"ListBox"' "$script")"

"$compiler" -I "$headers" -o "$work/new_rc.cpp" "$script" || fail "morvelo-rc refused the saved script"
"$show" "$script" Dialog1 "$work/shown.png" -I "$headers" >"$work/shown.txt" 2>&1 ||
  fail "the test program did not show the dialog: $(cat "$work/shown.txt")"
for class in VelBut VelText VelNumEdit VelDeco button edit static listbox combobox; do
  grep -q "^control [0-9]* $class " "$work/shown.txt" || fail "the shown dialog has no $class control"
done

# Exit from the menu: saved, so no question.
smoke_exit_from_menu "$app" "the editor"
echo "passed; screenshots in $work"
