#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test: the decoders fuzzed and replayed under
# sanitizers, then the Debian package is built, then unit, ui (offscreen), e2e (Xvfb) tests and the
# package's own checks, ending with ctest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

# Ten seconds a decoder beside its replays: the long runs are kept apart (FUZZ_GROW, tests/fuzz/hours.tsv).
FUZZ_SECONDS=${FUZZ_SECONDS:-10} scripts/fuzz.sh

# The package's checks (lintian, its files, an install and purge) run with the other tests.
TREVANIC_DEB=$(scripts/package.sh | tail -n 1)
export TREVANIC_DEB

preset=${TREVANIC_PRESET:-release}
jobs=$(nproc)
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"
