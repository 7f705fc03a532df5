#!/usr/bin/env bash
# The countdown over weeks in the tray: 10 000 changes given by injected ticks (memory,
# descriptors and the X server's pixmaps every 1000), then the wake-ups of 60 s of counting
# in the tray beside a bare Qt tray icon with a one-second timer (or the seconds given).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target bench_countdown trevanic bench_bare_tray >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
for colour in red green blue; do convert-im6.q16 -size 64x48 "xc:$colour" "$home/$colour.png"; done
HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$home \
  TREVANIC_DESKTOP=x11 tests/with-xvfb.sh build/release/bench/countdown/bench_countdown 10000 1000 \
  "$home/red.png" "$home/green.png" "$home/blue.png"
xvfb-run -a -s "-screen 0 1280x800x24 -noreset" dbus-run-session -- \
  python3 bench/tray/compare.py build/release "${1:-60}" counting
