#!/usr/bin/env bash
# Smoke test of the real program: build/bin/morvelo on a private X server
# with the SDL display and the null sound device. It opens DEFAULT.WAV,
# selects a passage, plays it, expands it, copies the demo disc's first
# track (auditioned first), opens and plays the copy, and exits; it checks
# that the program ended with 0, wrote its settings and both files. With a folder as second
# argument it leaves screenshots there.
#
#   morvelo_smoke.sh BIN_FOLDER [SCREENSHOT_FOLDER]
#
# Exit status 0 passed, 1 failed, 77 skipped (no Xvfb, xdotool or import).
set -uo pipefail

bin=$(cd "${1:?usage: morvelo_smoke.sh BIN_FOLDER [SCREENSHOT_FOLDER]}" && pwd)
. "$(dirname "${BASH_SOURCE[0]}")/../../tests/support/smoke.sh"
smoke_need Xvfb xdotool import
[ -x "$bin/morvelo" ] || { echo "no program $bin/morvelo"; exit 1; }
smoke_screenshots "${2:-}" morvelo
smoke_begin

# A fresh layer root: the null sound device and the host window, one screen
# pixel a host pixel.
root="$work/root"
smoke_layer_root "$root" 1024x768 null
# The settings a user left: time expansion to 200 %.
mkdir -p "$root/drive_c/WINDOWS"
printf '[TimeExpandSettings]\r\nRatio=200\r\nQuality=4\r\n' > "$root/drive_c/WINDOWS/MORVELO.INI"

smoke_start_xvfb

# The program starts in a folder of its own with the demo sound, C:\MORVELO
# as an installed copy would, so that what it writes there (UNTITLED.WAV)
# stays out of the build.
run="$root/drive_c/MORVELO"
mkdir -p "$run"
cp "$bin/DEFAULT.WAV" "$run/"
(cd "$run" && MORVELO_ROOT="$root" exec "$bin/morvelo") >"$work/program.log" 2>&1 &
program_pid=$!
smoke_program "$program_pid"

# Mouse to pixel (x, y) of the host window (one screen pixel a host pixel).
point() { xdotool mousemove --window "$window" "$1" "$2"; }

# The splash: three seconds of waiting, then the feet walk in.
title_is '^About Morvelo$'
sleep 9
shot about
keys Return
title_is '^Morvelo for Windows v\. 1\.2$'

# Open: the dialog proposes DEFAULT.WAV in the folder the program started in.
keys ctrl+o
title_is '^Open Sound File$'
sleep 0.5
shot open-dialog
keys Return
title_is '^Morvelo v1\.2 - .*DEFAULT\.WAV \([0-9]+\)$'

# A selection dragged across the middle of the waveform, then played.
point 300 300
xdotool mousedown 1
for x in 340 400 460 520 580; do point "$x" 300; sleep 0.05; done
xdotool mouseup 1
sleep 0.5
shot main-window
point 26 60
xdotool click 1
sleep 0.7
shot playing
alive

# Time expansion to 200 % (the ratio the settings hold), which loads the
# result; the filter dialog looked at and left.
keys F6
sleep 1
shot time-expansion
keys Return
title_is '^Morvelo v1\.2 - UNTITLED\.WAV \([0-9]+\)$'
sleep 0.5
shot expanded
keys F7
sleep 1
shot band-pass-filter
keys Escape
sleep 0.5
alive

# CD Digital Copy from the demo disc: the first track picked from the
# list, auditioned, its range copied as CDCOPY.WAV, the dialog closed, and
# the copy opened and played.
keys F5
sleep 2
keys Tab Tab Tab Down
sleep 1
# Play Trk, where the centred dialog puts it on the 1024 x 768 screen.
point 617 461
xdotool click 1
sleep 1.5
shot cd-copy
alive
keys alt+s
title_is '^Save Sound File as\.\.\.$'
xdotool type --delay 50 CDCOPY.WAV
keys Return
for _ in $(seq 100); do [ -s "$run/CDCOPY.WAV" ] && break; sleep 0.1; done
sleep 1
keys Escape
title_is '^Morvelo v1\.2 - UNTITLED\.WAV \([0-9]+\)$'
keys ctrl+o
title_is '^Open Sound File$'
xdotool type --delay 50 CDCOPY.WAV
keys Return
title_is '^Morvelo v1\.2 - .*CDCOPY\.WAV \([0-9]+\)$'
point 26 60
xdotool click 1
sleep 0.7
alive

# Exit from the menu.
keys alt+f x
smoke_ends_well "$program_pid" "the program"
ini=$(find "$root" -iname MORVELO.INI | head -1)
[ -n "$ini" ] || fail "no MORVELO.INI written"
grep -q '^CurFile=.*CDCOPY.WAV' "$ini" || fail "MORVELO.INI does not name CDCOPY.WAV: $(cat "$ini")"
expanded=$(find "$run" -iname UNTITLED.WAV | head -1)
[ -n "$expanded" ] || fail "no UNTITLED.WAV written"
# Twice the demo sound's length, within a few blocks.
original=$(stat -c %s "$run/DEFAULT.WAV")
length=$(stat -c %s "$expanded")
[ "$length" -gt $((original * 19 / 10)) ] && [ "$length" -lt $((original * 21 / 10)) ] ||
  fail "UNTITLED.WAV has $length bytes for $original"
# The first track of the demo disc (12 s) at 8-bit mono 22050 Hz, whole
# blocks of reads included.
copied=$(stat -c %s "$run/CDCOPY.WAV" 2>/dev/null || echo 0)
[ "$copied" -gt $((22050 * 12)) ] && [ "$copied" -lt $((22050 * 13)) ] || fail "CDCOPY.WAV has $copied bytes"
echo "1 passed, 0 failed"
