#!/usr/bin/env bash
# Smoke test of the sample program on the host display: a private X server,
# the real SDL window, clicks and keys from xdotool, screenshots checked
# pixel by pixel. Exit 77 (skipped) when the X tools are missing.
#   smoke_test.sh <morvelo-sample> <work folder>
set -u
program=$1
work=$2
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work/root"
cat > "$work/root/PLATFORM.INI" <<'INI'
[display]
backend=sdl
width=640
height=480
scale=1
INI

xvfb=""
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
. "$(dirname "$0")/../smoke_xvfb.sh"
start_private_xvfb 71 99 "$work/xvfb.log"

fail() { echo "FAILED: $*"; exit 1; }
# Colour of one screen pixel as rrggbb.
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

MORVELO_ROOT="$work/root" "$program" >"$work/program.log" 2>&1 &
app=$!
window=""
for _ in $(seq 200); do
  window=$(xdotool search --name "Morvelo sample" 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "the sample's window did not appear"
eval "$(xdotool getwindowgeometry --shell "$window")"
ox=$X; oy=$Y
echo "host window at $ox,$oy size ${WIDTH}x$HEIGHT"

# The main window starts maximized: the caption is the top 20 rows, the
# menu bar the next 19, then the client area; the canvas sits 8 pixels in
# from the sides, 24 below the client's top.
clientTop=39
expect start $((ox + 300)) $((oy + clientTop + 200)) ffffff "the canvas is not white"
expect start $((ox + 200)) $((oy + 5)) 000080 "the active caption is not dark blue"
expect start $((ox + 200)) $((oy + 28)) c0c0c0 "the menu bar is not grey"

# Draw a horizontal stroke across the canvas.
y=$((oy + clientTop + 150))
xdotool mousemove $((ox + 100)) $y mousedown 1
for x in 120 160 200 240 280 300; do xdotool mousemove $((ox + x)) $y; sleep 0.05; done
xdotool mouseup 1
expect drawn $((ox + 200)) $y 000000 "the stroke was not drawn"

# Ctrl+R picks the red pen (an accelerator), then a second stroke.
xdotool key ctrl+r
y2=$((y + 40))
xdotool mousemove $((ox + 100)) $y2 mousedown 1
for x in 150 200 250; do xdotool mousemove $((ox + x)) $y2; sleep 0.05; done
xdotool mouseup 1
expect red $((ox + 200)) $y2 ff0000 "the red stroke is missing"
# The Pen menu drops down on a click on the bar: it covers the top of the
# canvas in the menu's grey, and the bar item is lit.
xdotool mousemove $((ox + 60)) $((oy + 28)) click 1
expect menu $((ox + 70)) $((oy + clientTop + 40)) c0c0c0 "the Pen menu did not drop down"
expect menu $((ox + 43)) $((oy + 22)) 000080 "the Pen item is not lit"
xdotool key Escape
xdotool key Escape
expect closed $((ox + 70)) $((oy + clientTop + 40)) ffffff "the canvas under the menu was not painted again"
# File > Clear from the keyboard, then the canvas is white again.
xdotool key alt+f
sleep 0.3
xdotool key c
expect cleared $((ox + 200)) $y ffffff "Clear did not clear the canvas"
# A second copy raises the first one and ends at once with code 0.
MORVELO_ROOT="$work/root" timeout 20 "$program" >"$work/second.log" 2>&1
second=$?
[ "$second" = 0 ] || fail "the second copy ended with $second"
[ "$(xdotool search --name "Morvelo sample" | wc -l)" = 1 ] || fail "the second copy left a window"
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
