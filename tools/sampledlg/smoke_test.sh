#!/usr/bin/env bash
# Smoke test of the dialog sample on the host display: a private X server,
# the real SDL window, keys from xdotool, screenshots checked pixel by
# pixel. It opens the dialog with every control (in the classic and the 3D
# look), a message box and both file dialogs, works them from the
# keyboard, and checks what the program says they answered. The
# screenshots stay in the work folder. Exit 77 (skipped) when the X tools
# are missing.
#   smoke_test.sh <morvelo-sampledlg> <work folder>
set -u
program=$1
. "$(dirname "${BASH_SOURCE[0]}")/../../tests/support/smoke.sh"
smoke_need Xvfb xdotool import convert
smoke_begin "$2"
mkdir -p "$work/root/drive_c/WAVES"
: > "$work/root/drive_c/WAVES/song.wav"
smoke_layer_root "$work/root" 640x480
smoke_start_xvfb 800x600x24

log="$work/program.log"
# Waits for the program to report a dialog up (after `seen` such reports)
# and sets l t r b (its window) and cx cy (its client origin).
upCount=0
waitUp() {
  local caption=$1 line
  line=$(smoke_line "$log" '^up ' $((upCount + 1))) || fail "the dialog \"$caption\" did not come up"
  upCount=$((upCount + 1))
  read -r _ l t r b cx cy rest <<<"$line"
  [ "$rest" = "$caption" ] || fail "\"$rest\" came up, not \"$caption\""
}
# Waits for the program's next answer and checks it contains `want`.
answerCount=0
waitAnswer() {
  local want=$1 line
  line=$(smoke_line "$log" '^answer ' $((answerCount + 1)))
  answerCount=$((answerCount + 1))
  case "$line" in
    *"$want"*) ;;
    *) fail "the answer \"$line\" lacks \"$want\"" ;;
  esac
}

MORVELO_ROOT="$work/root" "$program" >"$log" 2>&1 &
app=$!
smoke_track "$app"
smoke_window_named "Morvelo dialogs" "the sample's window"
smoke_expect_pixel start $((ox + 30)) $((oy + 5)) 000080 "the main window's caption is not dark blue"

# The dialog with every control, classic look: white face, active caption.
xdotool key F2
waitUp "Every Control"
smoke_expect_pixel every-control $((ox + cx + 3)) $((oy + cy + 3)) ffffff "the classic dialog face is not white"
smoke_expect_pixel every-control $((ox + l + 28)) $((oy + t + 8)) 000080 "the dialog's caption is not active"
# From the keyboard: the name (selected on entry) typed over, the radio
# group, the two check boxes, the list, the drop-down list.
xdotool type --delay 50 "Evening"
xdotool key Tab Down Tab space Tab space Tab Down Tab F4
sleep 0.5
import -window root "$work/every-control-list-down.png"
xdotool key Down Return Return
waitAnswer "dialog name=Evening mode=step loop=0 fade=1 song=Blue in green ratio=200%"

# A message box with its question icon: No answers 7.
xdotool key F3
waitUp "Message Box"
smoke_expect_pixel message-box $((ox + cx + 3)) $((oy + cy + 3)) ffffff "the message box face is not white"
xdotool key n
waitAnswer "box 7"

# The open dialog: a name typed in the drive's folder gets its extension.
xdotool key ctrl+o
waitUp "Open Sound File"
smoke_expect_pixel open-dialog $((ox + cx + 3)) $((oy + cy + 3)) ffffff "the open dialog face is not white"
xdotool type --delay 50 "take"
xdotool key Return
waitAnswer '\take.WAV'

# The save dialog, cancelled.
xdotool key ctrl+s
waitUp "Save Sound File as..."
smoke_expect_pixel save-dialog $((ox + l + 28)) $((oy + t + 8)) 000080 "the save dialog's caption is not active"
xdotool key Escape
waitAnswer "save cancelled"

# The 3D look: the same dialog with a grey face, then cancelled.
xdotool key F4
waitAnswer "look 3d"
xdotool key F2
waitUp "Every Control"
smoke_expect_pixel every-control-3d $((ox + cx + 3)) $((oy + cy + 3)) c0c0c0 "the 3D dialog face is not grey"
xdotool key Escape
waitAnswer "dialog cancelled"
xdotool key F3
waitUp "Message Box"
smoke_expect_pixel message-box-3d $((ox + cx + 3)) $((oy + cy + 3)) c0c0c0 "the 3D message box face is not grey"
xdotool key y
waitAnswer "box 6"

# Exit from the menu ends the program with code 0.
smoke_exit_from_menu "$app" "the program"
echo "passed; screenshots in $work"
