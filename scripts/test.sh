#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test: the decoders fuzzed and replayed under
# sanitizers, then unit, ui (offscreen) and e2e (Xvfb) tests, ending with ctest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

scripts/fuzz.sh

preset=${TREVANIC_PRESET:-release}
jobs=$(nproc)
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"
