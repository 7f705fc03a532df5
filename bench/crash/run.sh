#!/usr/bin/env bash
# Crash safety of the settings: a writer rewrites ini.ini, list.ini and the user hive in
# a loop and is killed with SIGKILL at a random moment, TRIALS times (200 by default);
# after each kill every file must hold the old content or the new one, whole. Then the
# real program is killed PROGRAM_TRIALS times (500 by default) during list edits and a
# countdown: every file whole, and list.ini never more than a second behind the window.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target settings_writer trevanic >/dev/null
writer=build/release/bench/crash/settings_writer
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
  XDG_CONFIG_DIRS=$home/etc
dir=$home/data/trevanic
mkdir -p "$dir"
trials=${TRIALS:-200}
damaged=0
for ((i = 1; i <= trials; i++)); do
  "$writer" write "$dir" &
  pid=$!
  sleep "0.$(printf '%03d' $((RANDOM % 60 + 5)))"
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null || true
  if ! "$writer" check "$dir"; then damaged=$((damaged + 1)); fi
done
echo "trials: $trials, trials with a damaged file: $damaged (goal 0)"

TRIALS=${PROGRAM_TRIALS:-500} TREVANIC_BINARY=$PWD/build/release/src/app/trevanic PYTHONDONTWRITEBYTECODE=1 \
  tests/with-xvfb.sh python3 bench/crash/write_through.py
