#!/usr/bin/env bash
# Sets up what is missing, builds, and starts Trevanic. Without a display it shows
# a short demo under Xvfb instead and saves a screenshot of the main window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
binary=build/release/src/app/trevanic

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$binary" "$@"
fi

echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): running a short demo under Xvfb."
demo=build/demo
rm -rf "$demo"
mkdir -p "$demo/home/run"
chmod 700 "$demo/home/run"
shot="$PWD/$demo/main-window.png"
home="$PWD/$demo/home"
xvfb-run -a -s "-screen 0 1280x800x24 -noreset" env HOME="$home" XDG_CONFIG_HOME="$home/config" \
  XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run" \
  bash -c '
    "$1" & pid=$!
    for _ in $(seq 100); do
      wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1) && [[ -n "$wid" ]] && break
      sleep 0.1
    done
    [[ -n "${wid:-}" ]] || { echo "The main window did not appear." >&2; kill "$pid"; exit 1; }
    sleep 1
    import -window "$wid" "$2"
    kill "$pid"; wait "$pid" 2>/dev/null || true
  ' demo "$PWD/$binary" "$shot"
echo "Screenshot of the main window: $shot"
