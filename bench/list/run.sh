#!/usr/bin/env bash
# A list.ini of 100 000 paths: read at start and written at the end, beside a bare
# Qt list widget taking the same strings in the same run; then deleting one item of
# 100 000 beside inserting one.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target bench_list bench_list_edit >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home \
  tests/with-xvfb.sh build/release/bench/list/bench_list
HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home \
  tests/with-xvfb.sh build/release/bench/list/bench_list_edit
