#!/usr/bin/env bash
# A change asked for from the shell against the same change asked for in the window: the time
# from `trevanic-kit next` to the new picture on the root window, beside the time from pressing
# "Set Wallpaper" (Alt+W) to the new picture, for a 12-megapixel JPEG on a bare X root window of
# 1920 x 1080 (Xvfb), the running program on a private session bus. Rounds alternate; prints the
# median of each and the median of the per-round ratios (kit / button).
# Not a test: it prints figures.
#   bench/control/run.sh [ROUNDS]      BENCH_WORK=build/bench-control
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../photo.sh
source "$root/bench/photo.sh"
cd "$root"
work=${BENCH_WORK:-$root/build/bench-control}

cmake --preset release >/dev/null
cmake --build --preset release -j 2 --target trevanic trevanic-kit >/dev/null

pictures() {
  local p=$work/pictures
  new_photo_folder "$p" || return 0
  # 4000 x 3000: twelve megapixels, as a phone or a compact camera takes them; two, so that each
  # change shows another picture.
  vips crop "$p/base.v" "$p/one.v" 0 0 4000 3000
  vips crop "$p/base.v" "$p/two.v" 3680 1320 4000 3000
  vips copy "$p/one.v" "$p/one.ppm" && cjpeg -quality 90 "$p/one.ppm" > "$p/one.jpg"
  vips copy "$p/two.v" "$p/two.ppm" && cjpeg -quality 90 "$p/two.ppm" > "$p/two.jpg"
  rm -f "$p"/*.v "$p"/*.ppm
  touch "$p/.done"
}

pictures
exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" dbus-run-session -- \
  python3 bench/control/compare.py build/release "$work/pictures/one.jpg" "$work/pictures/two.jpg" "$@"
