#!/usr/bin/env bash
# The figures of lean start and lean memory, each with its target, in one
# run. Commands compared with each other take turns in a rotating order
# for RUNS rounds; medians of wall time count. The machine may be shared:
# read the figures as medians of a noisy host, and run it twice.
#
#   bench/targets/targets.sh [BUILD_DIR] [RUNS] [SECTION...]
#
# SECTIONs (help, stretch, rip, filter, gui) pick parts of the run; all of
# them by default.
# BUILD_DIR defaults to build (it needs bin/morvelo-cli, bin/morvelo and
# tools/morvelo-demosound, tools/morvelo-demodisc), RUNS to 7. The peers
# (soundstretch, cd-paranoia) and the GUI's tools (Xvfb, xdotool, a C
# compiler) are optional: a figure whose tool is missing says so.
set -uo pipefail

build=$(cd "${1:-build}" && pwd)
runs=${2:-7}
sections=" ${*:3} "
[ "$sections" = "  " ] && sections=" help stretch rip filter gui "
want() { [[ $sections == *" $1 "* ]]; }
bin=$build/bin
sound=$build/tools/morvelo-demosound
disc=$build/tools/morvelo-demodisc
for program in "$bin/morvelo-cli" "$sound" "$disc"; do
  [ -x "$program" ] || { echo "targets: $program is missing; build first" >&2; exit 1; }
done

. "$(dirname "${BASH_SOURCE[0]}")/../../tests/support/smoke.sh"
smoke_begin
fail() { echo "targets: $*" >&2; exit 1; }

"$sound" "$work/one.wav" --seconds 60 >/dev/null
"$sound" "$work/ten.wav" --seconds 600 >/dev/null
"$disc" "$work" --name BENCH --seconds 600 >/dev/null
cat "$work"/*.wav "$work/BENCH.BIN" >/dev/null

now() { local t=$EPOCHREALTIME; echo "${t/[.,]/}"; }  # microseconds
median() { tr ' ' '\n' <<<"$1" | grep -v '^$' | sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }

declare -A times
# Runs the named commands (functions run_NAME) in turns; each run's
# output is removed and the disk flushed before it, outside the timing.
alternate() {
  local count=$# names=("$@") run i name start end
  for ((run = 0; run < runs; run++)); do
    for ((i = 0; i < count; i++)); do
      name=${names[$(((i + run) % count))]}
      rm -f "$work/out-$name"*
      sync
      start=$(now)
      "run_$name" >/dev/null 2>&1
      end=$(now)
      times[$name]+="$((end - start)) "
    done
  done
}
m() { median "${times[$1]}"; }

rows=()
# row FIGURE VALUE TARGET OK(1/0)
row() { rows+=("$1|$2|$3|$([ "$4" = 1 ] && echo met || echo MISSED)"); }
skip() { rows+=("$1|-|$2|not measured: $3"); }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
le() { awk -v a="$1" -v b="$2" 'BEGIN {print (a <= b) ? 1 : 0}'; }
ge() { awk -v a="$1" -v b="$2" 'BEGIN {print (a >= b) ? 1 : 0}'; }
lt() { awk -v a="$1" -v b="$2" 'BEGIN {print (a < b) ? 1 : 0}'; }
ms() { awk -v t="$1" 'BEGIN {printf "%.1f ms", t / 1000}'; }

# ---- Start-up of the command-line tool.
if want help; then
  run_true() { /bin/true; }
  run_help() { "$bin/morvelo-cli" --help; }
  alternate true help
  r=$(ratio "$(m help)" "$(m true)")
  row "morvelo-cli --help / /bin/true" "${r}x ($(ms "$(m help)") / $(ms "$(m true)"))" "<= 3x" "$(le "$r" 3)"
fi

# ---- Stretch at 200 %.
if want stretch; then
  run_stretch1() { "$bin/morvelo-cli" stretch --quiet "$work/one.wav" "$work/out-stretch1.wav"; }
  run_ss1() { soundstretch "$work/one.wav" "$work/out-ss1.wav" -tempo=-50; }
  run_stretch10() { "$bin/morvelo-cli" stretch --quiet "$work/ten.wav" "$work/out-stretch10.wav"; }
  run_ss10() { soundstretch "$work/ten.wav" "$work/out-ss10.wav" -tempo=-50; }
  run_cpstretch() { cp "$work/stretched10" "$work/out-cpstretch"; }
  run_stretch10
  cp "$work/out-stretch10.wav" "$work/stretched10"
  if command -v soundstretch >/dev/null; then
    alternate stretch1 ss1
    r=$(ratio "$(m ss1)" "$(m stretch1)")
    row "stretch 1 min: soundstretch / ours" "${r}x ($(ms "$(m ss1)") / $(ms "$(m stretch1)"))" ">= 10x" "$(ge "$r" 10)"
    alternate stretch10 ss10 cpstretch
    r=$(ratio "$(m ss10)" "$(m stretch10)")
    row "stretch 10 min: soundstretch / ours" "${r}x ($(ms "$(m ss10)") / $(ms "$(m stretch10)"))" ">= 10x" "$(ge "$r" 10)"
  else
    skip "stretch 1 min and 10 min: soundstretch / ours" ">= 10x" "soundstretch is not installed"
    alternate stretch10 cpstretch
  fi
  r=$(ratio "$(m stretch10)" "$(m cpstretch)")
  row "stretch 10 min: ours / cp of its output" "${r}x ($(ms "$(m stretch10)") / $(ms "$(m cpstretch)"))" "<= 2x" "$(le "$r" 2)"
fi

# ---- CD copy of a 10-minute track from an image.
if want rip; then
  run_rip() { "$bin/morvelo-cli" cd rip "$work/out-rip.wav" --source "$work/BENCH.CUE" --track 1 --quiet; }
  run_paranoia() { cd-paranoia -d "$work/BENCH.CUE" -w 1 "$work/out-paranoia.wav"; }
  run_paranoiaZ() { cd-paranoia -Z -d "$work/BENCH.CUE" -w 1 "$work/out-paranoiaZ.wav"; }
  if command -v cd-paranoia >/dev/null; then
    alternate rip paranoia paranoiaZ
    r=$(ratio "$(m paranoia)" "$(m rip)")
    row "cd rip 10 min: cd-paranoia / ours" "${r}x ($(ms "$(m paranoia)") / $(ms "$(m rip)"))" ">= 4x" "$(ge "$r" 4)"
    r=$(ratio "$(m paranoiaZ)" "$(m rip)")
    row "cd rip 10 min: cd-paranoia -Z / ours" "${r}x ($(ms "$(m paranoiaZ)") / $(ms "$(m rip)"))" "> 1x" "$(awk -v r="$r" 'BEGIN {print (r > 1) ? 1 : 0}')"
  else
    skip "cd rip 10 min against cd-paranoia" ">= 4x, -Z > 1x" "cd-paranoia is not installed"
  fi
fi

# ---- Band-pass filter of a 10-minute sound.
if want filter; then
  run_filter() { "$bin/morvelo-cli" filter --quiet "$work/ten.wav" "$work/out-filter.wav" --low 100 --high 800; }
  run_cpten() { cp "$work/ten.wav" "$work/out-cpten.wav"; }
  alternate filter cpten
  r=$(ratio "$(m filter)" "$(m cpten)")
  row "filter 10 min / cp of it" "${r}x ($(ms "$(m filter)") / $(ms "$(m cpten)"))" "<= 4x" "$(le "$r" 4)"
fi

# ---- Morvelo itself on a private X server: first frame, peak memory and
# threads with the demo sound opened, peak memory with a 60-minute sound.
if want gui; then
  gui_missing=
  for tool in Xvfb xdotool cc /usr/bin/time; do
    command -v "$tool" >/dev/null || gui_missing="$tool is not installed"
  done
  [ -x "$bin/morvelo" ] || gui_missing="no $bin/morvelo"
  if [ -z "$gui_missing" ]; then
    cc -shared -fPIC -O2 -o "$work/first_frame.so" "$(dirname "$0")/first_frame.c" -ldl
    smoke_start_xvfb 1280x1024x24
    root="$work/root"
    mkdir -p "$root/drive_c/WINDOWS" "$root/drive_c/DEMO" "$root/drive_c/LONG"
    printf '[audio]\ndevice=null\n[display]\nbackend=sdl\nscale=1\n' > "$root/PLATFORM.INI"
    cp "$bin/DEFAULT.WAV" "$root/drive_c/DEMO/"
    "$sound" "$root/drive_c/LONG/DEFAULT.WAV" --seconds 3600 >/dev/null

    # One run of Morvelo in FOLDER: opens DEFAULT.WAV there; sets frame_us,
    # peak_kb and threads.
    gui_run() {
      local folder=$1 start program window most=0 n
      rm -f "$work/frame" "$work/peak" "$root/drive_c/WINDOWS/MORVELO.INI"
      start=$(now)
      (cd "$folder" && MORVELO_ROOT="$root" MORVELO_BENCH_FRAME_FILE="$work/frame" LD_PRELOAD="$work/first_frame.so" \
        exec /usr/bin/time -o "$work/peak" -f %M "$bin/morvelo") >/dev/null 2>&1 &
      local timer=$!
      for _ in $(seq 1000); do [ -s "$work/frame" ] && break; sleep 0.01; done
      frame_us=$(($(cat "$work/frame" 2>/dev/null || echo "$start") - start))
      program=$(pgrep -P "$timer" | head -1)
      window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$program" 2>/dev/null | head -1)
      threads_now() { awk '/^Threads:/ {print $2}' "/proc/$program/status" 2>/dev/null || echo 0; }
      title_has() {
        for _ in $(seq 300); do
          [[ $(xdotool getwindowname "$window" 2>/dev/null) =~ $1 ]] && return 0
          sleep 0.05
        done
        return 1
      }
      sample() { n=$(threads_now); if [ "${n:-0}" -gt "$most" ]; then most=$n; fi; }
      local reached=1
      title_has '^About Morvelo$' && sleep 1 && sample &&
        xdotool windowfocus --sync "$window" key Return && title_has '^Morvelo for Windows' && sample &&
        xdotool windowfocus --sync "$window" key ctrl+o && title_has '^Open Sound File$' && sleep 0.3 &&
        xdotool windowfocus --sync "$window" key Return && title_has 'DEFAULT\.WAV' && sleep 0.5 && sample || reached=0
      kill -TERM "$program" 2>/dev/null
      wait "$timer"
      [ "$reached" = 1 ] || { echo "targets: Morvelo did not open DEFAULT.WAV in $folder" >&2; exit 1; }
      peak_kb=$(tail -1 "$work/peak")
      threads=$most
    }
    frames= demo_peaks= long_peaks= most_threads=0
    for ((run = 0; run < runs; run++)); do
      gui_run "$root/drive_c/DEMO"
      frames+="$frame_us "; demo_peaks+="$peak_kb "
      [ "$threads" -gt "$most_threads" ] && most_threads=$threads
      if ((run < 3)); then
        gui_run "$root/drive_c/LONG"
        long_peaks+="$peak_kb "
      fi
    done
    f=$(median "$frames")
    row "Morvelo: first frame" "$(ms "$f")" "<= 120 ms" "$(le "$f" 120000)"
    p=$(median "$demo_peaks")
    row "Morvelo with the demo sound: peak memory" "$((p / 1024)) MB" "< 40 MB" "$(lt "$p" $((40 * 1024)))"
    row "Morvelo with the demo sound: threads" "$most_threads (most seen)" "<= 4" "$(le "$most_threads" 4)"
    p=$(median "$long_peaks")
    row "Morvelo with a 60-minute sound: peak memory" "$((p / 1024)) MB" "< 140 MB" "$(lt "$p" $((140 * 1024)))"
  else
    skip "Morvelo: first frame, memory, threads" "120 ms, 40 MB, 4, 140 MB" "$gui_missing"
  fi
fi

echo "Medians of $runs runs each (the 60-minute sound: 3), commands in turns; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)."
printf '| %-46s | %-36s | %-9s | %s\n' figure measured target verdict
for r in "${rows[@]}"; do
  IFS='|' read -r a b c d <<<"$r"
  printf '| %-46s | %-36s | %-9s | %s\n' "$a" "$b" "$c" "$d"
done
