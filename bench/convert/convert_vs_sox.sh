#!/usr/bin/env bash
# Whole-process comparison of `morvelo-cli convert` with sox on one long
# file: by default 2 hours of 16-bit stereo 44100 Hz (a tone under noise,
# made by sox), converted to 8-bit mono 22050 Hz as the engines want it.
# Both dither (triangular) and resample at high quality, sox's default.
# Each command runs RUNS times in turns; the medians are printed, and ours
# as a multiple of sox's (the target is 2x or less).
#
# Usage: bench/convert/convert_vs_sox.sh [BUILD_DIR] [RUNS] [SECONDS]
# BUILD_DIR defaults to build, RUNS to 3, SECONDS to 7200. The input takes
# SECONDS x 176 kB of disk in a temporary folder ($TMPDIR).
set -euo pipefail

build=${1:-build}
runs=${2:-3}
seconds=${3:-7200}
cli=$build/bin/morvelo-cli
[ -x "$cli" ] || { echo "convert_vs_sox: $cli is missing; build first" >&2; exit 1; }
command -v sox >/dev/null 2>&1 || { echo "convert_vs_sox: sox is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "convert_vs_sox: making $seconds s of 16-bit stereo 44100 Hz input" >&2
sox -n -r 44100 -c 2 -b 16 "$work/in.wav" synth "$seconds" sine 440 pinknoise vol 0.5

run_morvelo() { "$cli" convert --quiet "$work/in.wav" "$work/out-morvelo.wav"; }
run_sox() { sox "$work/in.wav" -b 8 -c 1 -r 22050 "$work/out-sox.wav"; }

seconds_of() {
  local start end
  start=$(date +%s.%N)
  "$@"
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }' 
}

declare -A times
for ((run = 0; run < runs; run++)); do
  for name in morvelo sox; do
    times[$name]+="$(seconds_of "run_$name") "
  done
done

median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ours=$(echo "${times[morvelo]}" | median)
theirs=$(echo "${times[sox]}" | median)
printf '%-28s %8.2f s\n' "morvelo-cli convert" "$ours" "sox -b 8 -c 1 -r 22050" "$theirs"
printf 'morvelo-cli / sox: %.2fx (median of %d runs, %d s of input)\n' "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { print a / b }')" "$runs" "$seconds"
printf 'output sizes: morvelo %d bytes, sox %d bytes\n' "$(stat -c %s "$work/out-morvelo.wav")" "$(stat -c %s "$work/out-sox.wav")"
