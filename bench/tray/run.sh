#!/usr/bin/env bash
# Wake-ups in the tray: trevanic and a bare Qt tray icon side by side in trayer for
# 60 s (or the seconds given); prints the context switches of each and their ratio.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target trevanic bench_bare_tray >/dev/null
exec xvfb-run -a -s "-screen 0 1280x800x24 -noreset" dbus-run-session -- python3 bench/tray/compare.py build/release "$@"
