#!/usr/bin/env bash
# Whole-process comparison of our 200 % stretch with other time stretchers
# at their default settings, on one generated 10-minute input (22050 Hz,
# 8-bit mono, a generated melody), and with cp of a file of our output's
# size. The commands take turns, in a rotating order, for several runs;
# the medians are printed, each peer's as a multiple of ours and ours as a
# multiple of cp's.
#
# Usage: bench/stretch/compare_peers.sh [BUILD_DIR] [RUNS] [SECONDS]
# BUILD_DIR defaults to build (it needs bin/morvelo-cli and
# tools/morvelo-demosound), RUNS to 5, SECONDS of input to 600.
set -euo pipefail

build=${1:-build}
runs=${2:-5}
seconds=${3:-600}
cli=$build/bin/morvelo-cli
generator=$build/tools/morvelo-demosound
for program in "$cli" "$generator"; do
  [ -x "$program" ] || { echo "compare_peers: $program is missing; build first" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$generator" "$work/in.wav" --seconds "$seconds"

run_morvelo() { "$cli" stretch --quiet "$work/in.wav" "$work/out-morvelo.wav"; }
run_sox() { sox "$work/in.wav" "$work/out-sox.wav" tempo 0.5 2>/dev/null; }
run_soundstretch() { soundstretch "$work/in.wav" "$work/out-soundstretch.wav" -tempo=-50 >/dev/null 2>&1; }
run_rubberband() { rubberband -t 2 "$work/in.wav" "$work/out-rubberband.wav" >/dev/null 2>&1; }
run_cp() { cp "$work/cp-source" "$work/out-cp"; }

names=(morvelo)
for peer in sox soundstretch rubberband; do
  if command -v "$peer" >/dev/null 2>&1; then names+=("$peer"); else echo "compare_peers: $peer not installed, skipped" >&2; fi
done
names+=(cp)

# A first run of ours gives cp its file of the output's size (and warms the cache).
run_morvelo
cp "$work/out-morvelo.wav" "$work/cp-source"
output_bytes=$(stat -c %s "$work/cp-source")

declare -A times
now() { local t=$EPOCHREALTIME; echo "${t/[.,]/}"; }  # microseconds
for ((run = 0; run < runs; run++)); do
  count=${#names[@]}
  for ((i = 0; i < count; i++)); do
    name=${names[$(((i + run) % count))]}
    rm -f "$work/out-$name"*
    start=$(now)
    "run_$name"
    end=$(now)
    times[$name]+="$((end - start)) "
  done
done

median() { tr ' ' '\n' <<<"$1" | grep -v '^$' | sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }

ours=$(median "${times[morvelo]}")
copy=$(median "${times[cp]}")
minutes=$(awk -v s="$seconds" 'BEGIN {printf "%.1f", s / 60}')
echo "input: $minutes minutes, 22050 Hz 8-bit mono; our output $output_bytes bytes; $runs runs each, medians"
printf '%-13s %10s %14s %12s\n' command seconds "s per minute" "x ours"
for name in "${names[@]}"; do
  m=$(median "${times[$name]}")
  awk -v n="$name" -v m="$m" -v o="$ours" -v min="$minutes" \
    'BEGIN {printf "%-13s %10.3f %14.4f %12.2f\n", n, m / 1e6, m / 1e6 / min, m / o}'
done
awk -v o="$ours" -v c="$copy" 'BEGIN {printf "ours is %.2f times cp of a file of the output size\n", o / c}'
