#!/usr/bin/env bash
# Sets up what is missing, builds, and starts Trevanic. Without a display it runs a short demo under
# Xvfb instead (scripts/demo.sh) and prints the path of a screenshot of the changed desktop last.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
binary=build/release/src/app/trevanic

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$binary" "$@"
fi

echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): running a demo under Xvfb." >&2
demo=$PWD/build/demo
rm -rf "$demo"
home=$demo/home
mkdir -p "$home/run"
chmod 700 "$home/run"
xvfb-run -a -s "-screen 0 1280x800x24 -noreset" env HOME="$home" XDG_CONFIG_HOME="$home/config" \
  XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_CONFIG_DIRS="$home/etc" XDG_RUNTIME_DIR="$home/run" \
  TREVANIC_DESKTOP=x11 dbus-run-session -- scripts/demo.sh "$PWD/$binary" "$demo" | tail -n 1
