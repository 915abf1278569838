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
work=$2
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work/root/drive_c/WAVES"
cat > "$work/root/PLATFORM.INI" <<'INI'
[display]
backend=sdl
width=640
height=480
scale=1
INI
: > "$work/root/drive_c/WAVES/song.wav"

xvfb=""
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
. "$(dirname "$0")/../smoke_xvfb.sh"
start_private_xvfb 101 140 "$work/xvfb.log"

log="$work/program.log"
fail() {
  echo "FAILED: $*"
  echo "--- program output:"
  cat "$log"
  exit 1
}
pixel() { convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tr 'A-F' 'a-f'; }
# Waits (up to 6 s) for a screen pixel to take a colour; the last
# screenshot stays as <name>.png.
expect() {
  local name=$1 x=$2 y=$3 colour=$4 what=$5 seen=""
  for _ in $(seq 30); do
    import -window root "$work/$name.png" 2>/dev/null
    seen=$(pixel "$work/$name.png" "$x" "$y")
    [ "$seen" = "$colour" ] && return 0
    sleep 0.2
  done
  fail "$what (pixel $x,$y is $seen, not $colour)"
}
# Waits for the program to report a dialog up (after `seen` such reports)
# and sets l t r b (its window) and cx cy (its client origin).
upCount=0
waitUp() {
  local caption=$1 line=""
  for _ in $(seq 100); do
    line=$(grep '^up ' "$log" | sed -n "$((upCount + 1))p")
    [ -n "$line" ] && break
    sleep 0.1
  done
  [ -n "$line" ] || fail "the dialog \"$caption\" did not come up"
  upCount=$((upCount + 1))
  read -r _ l t r b cx cy rest <<<"$line"
  [ "$rest" = "$caption" ] || fail "\"$rest\" came up, not \"$caption\""
}
# Waits for the program's next answer and checks it contains `want`.
answerCount=0
waitAnswer() {
  local want=$1 line=""
  for _ in $(seq 100); do
    line=$(grep '^answer ' "$log" | sed -n "$((answerCount + 1))p")
    [ -n "$line" ] && break
    sleep 0.1
  done
  answerCount=$((answerCount + 1))
  case "$line" in
    *"$want"*) ;;
    *) fail "the answer \"$line\" lacks \"$want\"" ;;
  esac
}

MORVELO_ROOT="$work/root" "$program" >"$log" 2>&1 &
app=$!
window=""
for _ in $(seq 200); do
  window=$(xdotool search --name "Morvelo dialogs" 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "the sample's window did not appear"
eval "$(xdotool getwindowgeometry --shell "$window")"
ox=$X; oy=$Y
echo "host window at $ox,$oy size ${WIDTH}x$HEIGHT"
expect start $((ox + 30)) $((oy + 5)) 000080 "the main window's caption is not dark blue"

# The dialog with every control, classic look: white face, active caption.
xdotool key F2
waitUp "Every Control"
expect every-control $((ox + cx + 3)) $((oy + cy + 3)) ffffff "the classic dialog face is not white"
expect every-control $((ox + l + 28)) $((oy + t + 8)) 000080 "the dialog's caption is not active"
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
expect message-box $((ox + cx + 3)) $((oy + cy + 3)) ffffff "the message box face is not white"
xdotool key n
waitAnswer "box 7"

# The open dialog: a name typed in the drive's folder gets its extension.
xdotool key ctrl+o
waitUp "Open Sound File"
expect open-dialog $((ox + cx + 3)) $((oy + cy + 3)) ffffff "the open dialog face is not white"
xdotool type --delay 50 "take"
xdotool key Return
waitAnswer '\take.WAV'

# The save dialog, cancelled.
xdotool key ctrl+s
waitUp "Save Sound File as..."
expect save-dialog $((ox + l + 28)) $((oy + t + 8)) 000080 "the save dialog's caption is not active"
xdotool key Escape
waitAnswer "save cancelled"

# The 3D look: the same dialog with a grey face, then cancelled.
xdotool key F4
waitAnswer "look 3d"
xdotool key F2
waitUp "Every Control"
expect every-control-3d $((ox + cx + 3)) $((oy + cy + 3)) c0c0c0 "the 3D dialog face is not grey"
xdotool key Escape
waitAnswer "dialog cancelled"
xdotool key F3
waitUp "Message Box"
expect message-box-3d $((ox + cx + 3)) $((oy + cy + 3)) c0c0c0 "the 3D message box face is not grey"
xdotool key y
waitAnswer "box 6"

# Exit from the menu ends the program with code 0.
xdotool key alt+f
sleep 0.3
xdotool key x
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "Exit did not end the program"
wait "$app"
code=$?
app=""
[ "$code" = 0 ] || fail "the program ended with $code"
echo "passed; screenshots in $work"
