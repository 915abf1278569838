#!/usr/bin/env bash
# Rips a generated 10-minute track from a BIN/CUE image with
# "morvelo-cli cd rip" and, in the same run, with cd-paranoia (default
# mode and -Z) on the same image when it is installed, and prints the
# ratios. Targets: at least 4 times as fast as cd-paranoia's default mode,
# and not slower than its -Z mode.
#
#   cdrip_bench.sh BIN_FOLDER DEMODISC_TOOL [--runs N] [--check]
#
# Each tool runs N times (default 5) on a warm page cache, its output file
# removed and the previous run's writes flushed before every run, so no
# run pays for another's write-back; the best time counts. --check exits 1 when a
# target is missed.
set -euo pipefail

bin=${1:?usage: cdrip_bench.sh BIN_FOLDER DEMODISC_TOOL [--runs N] [--check]}
demodisc=${2:?usage: cdrip_bench.sh BIN_FOLDER DEMODISC_TOOL [--runs N] [--check]}
shift 2
runs=5
check=0
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --check) check=1; shift ;;
    *) echo "cdrip_bench: unknown argument $1" >&2; exit 2 ;;
  esac
done

work=$(mktemp -d "${TMPDIR:-/tmp}/morvelo-cdrip-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$demodisc" "$work" --name BENCH --seconds 600
cue=$work/BENCH.CUE
bytes=$(stat -c %s "$work/BENCH.BIN")
cat "$work/BENCH.BIN" > /dev/null

# Best wall time of `runs` runs, in seconds; the command's output file is $1.
best() {
  local out=$1 best=
  shift
  for _ in $(seq "$runs"); do
    rm -f "$out"
    sync
    local t0 t1
    t0=$(date +%s.%N)
    "$@" > /dev/null 2>&1
    t1=$(date +%s.%N)
    best=$(awk -v a="$t0" -v b="$t1" -v m="$best" 'BEGIN { t = b - a; if (m == "" || t < m) m = t; printf "%.4f", m }')
  done
  echo "$best"
}

rate() { awk -v b="$bytes" -v t="$1" 'BEGIN { printf "%.0f", b / t / 1e6 }'; }

ours=$(best "$work/ours.wav" "$bin/morvelo-cli" cd rip "$work/ours.wav" --source "$cue" --track 1 --quiet)
echo "morvelo-cli cd rip       $ours s  $(rate "$ours") MB/s  (10-minute track, $bytes bytes)"

if ! command -v cd-paranoia > /dev/null; then
  echo "cd-paranoia not installed: no comparison"
  exit 0
fi
paranoia=$(best "$work/paranoia.wav" cd-paranoia -d "$cue" -w 1 "$work/paranoia.wav")
fast=$(best "$work/fast.wav" cd-paranoia -Z -d "$cue" -w 1 "$work/fast.wav")
echo "cd-paranoia              $paranoia s  $(rate "$paranoia") MB/s"
echo "cd-paranoia -Z           $fast s  $(rate "$fast") MB/s"

# Both copies must hold the same audio (ours runs on to the end of its
# last block, past the track's end).
if ! cmp -s <(tail -c +45 "$work/paranoia.wav") <(tail -c +45 "$work/ours.wav" | head -c "$bytes"); then
  echo "the two copies differ"
  exit 1
fi

status=0
verdict() {
  local name=$1 ratio=$2 target=$3
  local ok
  ok=$(awk -v r="$ratio" -v t="$target" 'BEGIN { print (r >= t) ? "met" : "MISSED" }')
  echo "speed-up over $name: ${ratio}x (target ${target}x: $ok)"
  [ "$ok" = met ] || status=1
}
verdict "cd-paranoia" "$(awk -v a="$paranoia" -v b="$ours" 'BEGIN { printf "%.2f", a / b }')" 4
verdict "cd-paranoia -Z" "$(awk -v a="$fast" -v b="$ours" 'BEGIN { printf "%.2f", a / b }')" 1
[ "$check" = 1 ] && exit "$status"
exit 0
