#!/usr/bin/env bash
# Smoke test of slowed playback and Import in the real program: build/bin/
# morvelo on a private X server, playing through SDL audio into a private
# PulseAudio server with a null sink, whose monitor parec records. Space at
# 200 % sends about twice the demo sound's length of sound, Esc silences it,
# File > Import converts an MP3 made by ffmpeg in the test and Space plays
# it. With a folder as second argument it leaves screenshots of the Play
# menu and the Import dialog there.
#
#   slowed_import_smoke.sh BIN_FOLDER [SCREENSHOT_FOLDER]
#
# Exit status 0 passed, 1 failed, 77 skipped (a tool is missing).
set -uo pipefail

bin=$(cd "${1:?usage: slowed_import_smoke.sh BIN_FOLDER [SCREENSHOT_FOLDER]}" && pwd)
. "$(dirname "${BASH_SOURCE[0]}")/../../tests/support/smoke.sh"
smoke_need Xvfb xdotool import pulseaudio parec pactl ffmpeg python3
[ -x "$bin/morvelo" ] || { echo "no program $bin/morvelo"; exit 1; }
smoke_screenshots "${2:-}" morvelo
smoke_begin

# A PulseAudio server of our own: its own runtime folder, socket and home,
# so it meets no other server on the machine; one null sink at 22050 Hz mono.
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" PULSE_RUNTIME_PATH="$work/run/pulse"
mkdir -p "$HOME" "$PULSE_RUNTIME_PATH"
chmod 700 "$XDG_RUNTIME_DIR"
socket="$work/run/pulse/native"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes --use-pid-file=no \
  --load="module-native-protocol-unix socket=$socket auth-anonymous=1" \
  --load="module-null-sink sink_name=smoke rate=22050 channels=1" \
  --load="module-always-sink" >"$work/pulse.log" 2>&1 &
smoke_track $!
export PULSE_SERVER="unix:$socket"
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || fail "the private PulseAudio server did not start"
pactl set-default-sink smoke >/dev/null 2>&1

# Records the null sink's monitor as unsigned 8-bit mono at 22050 Hz, with
# a short latency so that what was recorded is in the file when it stops;
# returns when the recording runs.
record() {
  parec --device=smoke.monitor --format=u8 --rate=22050 --channels=1 --raw --latency-msec=20 \
    >"$work/$1.raw" 2>/dev/null &
  recorder_pid=$!
  smoke_track "$recorder_pid"
  for _ in $(seq 50); do [ -s "$work/$1.raw" ] && break; sleep 0.1; done
  sleep 0.2
}
# Stops the recording NAME and sets heard and after as `sounding` tells.
stop_recording() {
  kill "$recorder_pid" 2>/dev/null
  smoke_ended "$recorder_pid" "the recording" 2>/dev/null
  read -r heard after <<<"$(sounding "$1")"
}
# Seconds from the first to the last sample that is not silence in a
# recording (or in a WAVE file's data, skipping its 44-byte header), and the
# seconds of silence after the last sound.
sounding() {
  python3 - "${2:-$work/$1.raw}" "${3:-0}" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()[int(sys.argv[2]):]
loud = [i for i, b in enumerate(data) if abs(b - 128) > 3]
if not loud:
    print("0.00 %.2f" % (len(data) / 22050))
else:
    print("%.2f %.2f" % ((loud[-1] - loud[0]) / 22050, (len(data) - 1 - loud[-1]) / 22050))
PY
}
# Is a within [low, high]?
between() { python3 -c "import sys; a, l, h = map(float, sys.argv[1:]); sys.exit(0 if l <= a <= h else 1)" "$@"; }

# A fresh layer root with SDL sound and the host window; the settings: 200 %
# and the first quality mode.
root="$work/root"
smoke_layer_root "$root" 1024x768 sdl
mkdir -p "$root/drive_c/WINDOWS"
printf '[TimeExpandSettings]\r\nRatio=200\r\nQuality=0\r\n[Playback]\r\nSpeed=200\r\n' \
  > "$root/drive_c/WINDOWS/MORVELO.INI"

smoke_start_xvfb

run="$root/drive_c/MORVELO"
mkdir -p "$run"
cp "$bin/DEFAULT.WAV" "$run/"
# The MP3 to import: two seconds of a chord, 16-bit stereo at 44.1 kHz.
ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=2" -f lavfi -i "sine=frequency=660:duration=2" \
  -filter_complex amerge=inputs=2 -ar 44100 -ac 2 "$run/chord.mp3" || fail "ffmpeg made no MP3"
(cd "$run" && SDL_AUDIODRIVER=pulseaudio MORVELO_ROOT="$root" exec "$bin/morvelo") >"$work/program.log" 2>&1 &
program_pid=$!
smoke_program "$program_pid"

title_is '^About Morvelo$'
keys Return
title_is '^Morvelo for Windows v\. 1\.2$'
keys ctrl+o
title_is '^Open Sound File$'
keys Return
title_is '^Morvelo v1\.2 - .*DEFAULT\.WAV \([0-9]+\)$'
sleep 0.5

# The Play menu with the speeds, 200 % checked.
keys alt+p
sleep 0.7
shot play-menu
keys Escape Escape
sleep 0.3

# Single mode, then Space: the whole demo sound at 200 %.
keys ctrl+l
read -r original _ <<<"$(sounding demo "$run/DEFAULT.WAV" 44)"
length=$(python3 -c "import sys; print((int(sys.argv[1]) - 44) / 22050)" "$(stat -c %s "$run/DEFAULT.WAV")")
record slowed
keys space
sleep 1
shot playing-slowed
python3 -c "import time, sys; time.sleep(2 * float(sys.argv[1]) + 1.5)" "$length"
stop_recording slowed
alive
echo "the demo sound sounds for ${original} s; heard ${heard} s at 200 %"
between "$heard" "$(python3 -c "import sys; print(2 * float(sys.argv[1]) - 0.4)" "$original")" \
  "$(python3 -c "import sys; print(2 * float(sys.argv[1]) + 0.3)" "$original")" ||
  fail "heard ${heard} s at 200 % of ${original} s of sound"

# Space again and Esc after a second: the sound stops at once.
record stopped
keys space
sleep 1.2
keys Escape
sleep 1.5
stop_recording stopped
echo "stopped after ${heard} s of sound, then ${after} s of silence"
between "$heard" 0.5 1.8 || fail "${heard} s of sound before Esc stopped it"
between "$after" 1.2 5 || fail "only ${after} s of silence after Esc"

# File > Import of the MP3, then Space plays it (back at 100 %).
keys ctrl+i
title_is '^Import Sound File$'
sleep 0.3
xdotool type --delay 50 chord.mp3
sleep 0.3
shot import-dialog
keys Return
title_is '^Morvelo v1\.2 - .*chord\.wav \([0-9]+\)$'
[ -s "$run/chord.wav" ] || fail "no chord.wav beside the MP3"
header=$(python3 -c "
import struct, sys
d = open(sys.argv[1], 'rb').read(44)
print(struct.unpack('<H', d[22:24])[0], struct.unpack('<I', d[24:28])[0], struct.unpack('<H', d[34:36])[0])" "$run/chord.wav")
[ "$header" = "1 22050 8" ] || fail "chord.wav is \"$header\" (channels, rate, bits)"
keys ctrl+Up ctrl+Up ctrl+Up
record imported
keys space
sleep 3
stop_recording imported
echo "the imported MP3 played ${heard} s"
between "$heard" 1.7 2.3 || fail "the imported two seconds played ${heard} s"

keys alt+f x
smoke_ends_well "$program_pid" "the program"
grep -q '^Speed=100' "$root/drive_c/WINDOWS/MORVELO.INI" || fail "MORVELO.INI keeps no speed: $(cat "$root/drive_c/WINDOWS/MORVELO.INI")"
# Nothing but the import was written beside the sounds.
extra=$(cd "$run" && ls | grep -v -e '^DEFAULT\.WAV$' -e '^chord\.mp3$' -e '^chord\.wav$')
[ -z "$extra" ] || fail "files left beside the sounds: $extra"
echo "1 passed, 0 failed"
