#!/usr/bin/env bash
# Builds the fuzz preset (clang, AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer), fuzzes each
# target for FUZZ_SECONDS (20 by default) one after another, then replays the seed, grown and crash
# corpora and runs the plain C++ unit tests under the same sanitizers.
#   FUZZ_SECONDS=600 FUZZ_TARGETS="png tiff" scripts/fuzz.sh
# With FUZZ_GROW=1 the long runs are kept: each target's new inputs are minimised into
# tests/fuzz/grown/<target> (what they reach beyond the seeds) and the run is added to
# tests/fuzz/hours.tsv, so the next run starts where this one ended.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
targets=${FUZZ_TARGETS:-bmp gif jpeg png ico tiff tga pcx webp avif heif jxl convert exif}
grow=${FUZZ_GROW:-0}
jobs=$(nproc)
((jobs > 2)) && jobs=2

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
work=build/fuzz/fuzz-work
TIMEFORMAT='%U %S'
limits=(-timeout=10 -rss_limit_mb=2048)

# Keeps what the scratch inputs reach beyond the seeds: the seeds go into the merge first so that
# coverage counts as had, and are taken out of the result by name (libFuzzer keeps their names).
grow_corpus() {
  local t=$1 fuzzer=$2 merged
  merged=$(mktemp -d "$work/$t-merged.XXXXXX")
  cp "tests/fuzz/corpus/$t"/* "$merged/"
  mkdir -p "tests/fuzz/grown/$t"
  "$fuzzer" -merge=1 "${limits[@]}" "$merged" "tests/fuzz/grown/$t" "$work/$t" >"$work/$t-merge.log" 2>&1
  for seed in "tests/fuzz/corpus/$t"/*; do rm -f "$merged/$(basename "$seed")"; done
  rm -rf "tests/fuzz/grown/$t"
  mv "$merged" "tests/fuzz/grown/$t"
  chmod 755 "tests/fuzz/grown/$t"
}

for t in $targets; do
  # New inputs go to a scratch folder; the committed corpora change only through grow_corpus.
  mkdir -p "$work/$t"
  log=$work/$t.log
  fuzzer=build/fuzz/tests/fuzz/fuzz_$t
  grown=()
  [[ -d tests/fuzz/grown/$t ]] && grown=("tests/fuzz/grown/$t")
  # The CPU seconds the fuzzer had (user and system): on a shared machine less than the wall time.
  if ! { time nice -n 10 "$fuzzer" -max_total_time="$seconds" "${limits[@]}" -print_final_stats=1 \
      -artifact_prefix="$work/$t-" "$work/$t" "tests/fuzz/corpus/$t" "${grown[@]}" >"$log" 2>&1; } 2>"$work/$t.cpu"; then
    tail -n 60 "$log"
    echo "fuzz_$t failed; the input is in $work/$t-*" >&2
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1)
  echo "fuzz_$t: $runs runs in ${seconds}s, $cov edges, no crash"
  if ((grow)); then
    grow_corpus "$t" "$fuzzer"
    cpu=$(awk '{ printf "%d", $1 + $2 }' "$work/$t.cpu")
    printf '%s\t%s\t%s\t%s\t%s\n' "$(date -u +%F)" "$t" "$cpu" "$runs" "${cov#cov: }" >>tests/fuzz/hours.tsv
    echo "fuzz_$t: grown corpus $(find "tests/fuzz/grown/$t" -type f | wc -l) files"
  fi
done

ctest --test-dir build/fuzz --output-on-failure -j "$jobs"
