#!/usr/bin/env bash
# Time from exec to the main window on screen, beside a bare Qt dialog in the same
# run: a warm-up, then five pairs in alternation; prints the medians and their ratio.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" >/dev/null
exec xvfb-run -a -s "-screen 0 1280x800x24 -noreset" python3 bench/startup/compare.py build/release
