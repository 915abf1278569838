#!/usr/bin/env bash
# Smoke test of the sample program on the host display: a private X server,
# the real SDL window, clicks and keys from xdotool, screenshots checked
# pixel by pixel. Exit 77 (skipped) when the X tools are missing.
#   smoke_test.sh <morvelo-sample> <work folder>
set -u
program=$1
. "$(dirname "${BASH_SOURCE[0]}")/../../tests/support/smoke.sh"
smoke_need Xvfb xdotool import convert
smoke_begin "$2"
smoke_layer_root "$work/root" 640x480
smoke_start_xvfb 800x600x24

MORVELO_ROOT="$work/root" "$program" >"$work/program.log" 2>&1 &
app=$!
smoke_track "$app"
smoke_window_named "Morvelo sample" "the sample's window"

# The main window starts maximized: the caption is the top 20 rows, the
# menu bar the next 19, then the client area; the canvas sits 8 pixels in
# from the sides, 24 below the client's top.
clientTop=39
smoke_expect_pixel start $((ox + 300)) $((oy + clientTop + 200)) ffffff "the canvas is not white"
smoke_expect_pixel start $((ox + 200)) $((oy + 5)) 000080 "the active caption is not dark blue"
smoke_expect_pixel start $((ox + 200)) $((oy + 28)) c0c0c0 "the menu bar is not grey"

# Draw a horizontal stroke across the canvas.
y=$((oy + clientTop + 150))
xdotool mousemove $((ox + 100)) $y mousedown 1
for x in 120 160 200 240 280 300; do xdotool mousemove $((ox + x)) $y; sleep 0.05; done
xdotool mouseup 1
smoke_expect_pixel drawn $((ox + 200)) $y 000000 "the stroke was not drawn"

# Ctrl+R picks the red pen (an accelerator), then a second stroke.
xdotool key ctrl+r
y2=$((y + 40))
xdotool mousemove $((ox + 100)) $y2 mousedown 1
for x in 150 200 250; do xdotool mousemove $((ox + x)) $y2; sleep 0.05; done
xdotool mouseup 1
smoke_expect_pixel red $((ox + 200)) $y2 ff0000 "the red stroke is missing"
# The Pen menu drops down on a click on the bar: it covers the top of the
# canvas in the menu's grey, and the bar item is lit.
xdotool mousemove $((ox + 60)) $((oy + 28)) click 1
smoke_expect_pixel menu $((ox + 70)) $((oy + clientTop + 40)) c0c0c0 "the Pen menu did not drop down"
smoke_expect_pixel menu $((ox + 43)) $((oy + 22)) 000080 "the Pen item is not lit"
xdotool key Escape
xdotool key Escape
smoke_expect_pixel closed $((ox + 70)) $((oy + clientTop + 40)) ffffff "the canvas under the menu was not painted again"
# File > Clear from the keyboard, then the canvas is white again.
xdotool key alt+f
sleep 0.3
xdotool key c
smoke_expect_pixel cleared $((ox + 200)) $y ffffff "Clear did not clear the canvas"
# A second copy raises the first one and ends at once with code 0.
MORVELO_ROOT="$work/root" timeout 20 "$program" >"$work/second.log" 2>&1
second=$?
[ "$second" = 0 ] || fail "the second copy ended with $second"
[ "$(xdotool search --name "Morvelo sample" | wc -l)" = 1 ] || fail "the second copy left a window"
# Exit from the menu ends the program with code 0.
smoke_exit_from_menu "$app" "the program"
echo "passed; screenshots in $work"
