#!/usr/bin/env bash
# Wake-ups counting in KDE Plasma's own tray on its Wayland session (no X server): trevanic and a
# bare Qt tray icon with a one-second timer for 60 s (or the seconds given); prints the ratio.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target trevanic bench_bare_tray fake-keys >/dev/null
# Debian's Python: its GObject bindings reach Plasma's bus.
# The session plugs in the tests' keyboard, as a user's has one.
TREVANIC_FAKE_KEYS=$PWD/build/release/tests/e2e/keys/fake-keys exec /usr/bin/python3 bench/tray/plasma.py build/release "$@"
