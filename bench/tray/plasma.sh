#!/usr/bin/env bash
# Wake-ups counting in KDE Plasma's own tray on its Wayland session (no X server): trevanic and a
# bare Qt tray icon with a one-second timer for 60 s (or the seconds given); prints the ratio.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target trevanic bench_bare_tray >/dev/null
# Debian's Python: its GObject bindings reach Plasma's bus.
exec /usr/bin/python3 bench/tray/plasma.py build/release "$@"
