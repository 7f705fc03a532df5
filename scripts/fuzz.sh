#!/usr/bin/env bash
# Builds the fuzz preset (clang, AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer), fuzzes each
# target for FUZZ_SECONDS (20 by default) one after another, then replays the seed and crash corpora
# and runs the plain C++ unit tests under the same sanitizers.
#   FUZZ_SECONDS=600 FUZZ_TARGETS="png tiff" scripts/fuzz.sh
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
targets=${FUZZ_TARGETS:-bmp gif jpeg png ico tiff tga pcx webp avif heif jxl convert exif}
jobs=$(nproc)
((jobs > 2)) && jobs=2

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
work=build/fuzz/fuzz-work
for t in $targets; do
  # New inputs go to a scratch folder; the committed seeds stay as they are.
  mkdir -p "$work/$t"
  log=$work/$t.log
  if ! nice -n 10 "build/fuzz/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/$t-" "$work/$t" "tests/fuzz/corpus/$t" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz_$t failed; the input is in $work/$t-*" >&2
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1)
  echo "fuzz_$t: $runs runs in ${seconds}s, $cov edges, no crash"
done

ctest --test-dir build/fuzz --output-on-failure -j "$jobs"
