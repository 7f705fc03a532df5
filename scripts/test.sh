#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test: unit, ui (offscreen) and e2e (Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

preset=${TREVANIC_PRESET:-release}
jobs=$(nproc)
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"
scripts/fuzz.sh
