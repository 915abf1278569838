#!/usr/bin/env bash
# Builds the fuzz targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (build folder build-fuzz) and runs each for
# SECONDS (default 60) from its seed corpus. New inputs the fuzzer finds go
# to build-fuzz/corpus/NAME (kept between runs), crashes to
# build-fuzz/findings/NAME/. Exits 1 when any target found something.
#   scripts/fuzz.sh [SECONDS] [NAME...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift || true
build=build-fuzz
jobs="${FUZZ_BUILD_JOBS:-$(nproc)}"

scripts/setup-debian.sh
if [ ! -f "$build/build.ninja" ]; then
  # -O1 with line tables: enough for libFuzzer, and a fraction of the build time of -O2 -g.
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    -DMORVELO_FUZZ=ON -DMORVELO_TESTS=OFF -DMORVELO_BENCH=OFF \
    ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} \
    ${CMAKE_C_COMPILER_LAUNCHER:+-DCMAKE_C_COMPILER_LAUNCHER=$CMAKE_C_COMPILER_LAUNCHER} >/dev/null
fi
cmake --build "$build" --target fuzz -j "$jobs"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for folder in tests/fuzz/*/corpus; do
    name="$(basename "$(dirname "$folder")")"
    [ -x "$build/fuzz/fuzz_$name" ] && targets+=("$name")
  done
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:allocator_may_return_null=1}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

failed=()
printf '%-20s %12s %8s  %s\n' target executions seconds result
for name in "${targets[@]}"; do
  corpus="$build/corpus/$name"
  findings="$build/findings/$name"
  log="$build/logs/$name.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  dictionary=()
  [ -f "tests/fuzz/$name/dictionary" ] && dictionary=(-dict="tests/fuzz/$name/dictionary")
  result=ok
  if ! "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -artifact_prefix="$findings/" "${dictionary[@]}" "$corpus" "tests/fuzz/$name/corpus" >"$log" 2>&1; then
    result="FINDING (see $log and $findings/)"
    failed+=("$name")
  fi
  executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  printf '%-20s %12s %8s  %s\n' "$name" "${executions:-?}" "$seconds" "$result"
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets with findings: ${failed[*]}" >&2
  exit 1
fi
