#!/usr/bin/env bash
# The thumbnail of a 12-megapixel JPEG as the list's tooltip makes it (DCT scaling, then averaged
# down to 256 pixels) beside decoding the same file whole, in one run; and GNOME's thumbnailer
# (gdk-pixbuf-thumbnailer, what file managers run) on the same file as a yardstick.
#   bench/thumbnail/run.sh      BENCH_PAIRS=5 BENCH_WORK=build/bench-thumbnail
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../prepare.sh
source "$root/bench/prepare.sh"
prepare_bench thumbnail trevanic-thumbnail-bench
photo=$work/pictures/12mp.jpg
if begin_pictures "$work/pictures"; then
  vips resize "$work/pictures/base.v" "$work/pictures/12mp.v" 0.520834 --vscale 0.694445  # 4000 x 3000
  vips jpegsave "$work/pictures/12mp.v" "$photo" --Q 90
  rm -f "$work/pictures"/*.v "$work/pictures"/*.ppm
  touch "$work/pictures/.done"
fi
vipsheader "$photo"
"$root/build/release/bench/thumbnail/trevanic-thumbnail-bench" "$photo" "$pairs"

times=()
for ((i = 0; i <= pairs; i++)); do
  start=$(date +%s%N)
  gdk-pixbuf-thumbnailer -s 256 "$photo" "$work/gnome.png"
  end=$(date +%s%N)
  ((i > 0)) && times+=($(((end - start) / 1000)))
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
echo "gdk-pixbuf-thumbnailer -s 256: $(echo "$sorted" | sed -n "$(((${#times[@]} + 1) / 2))p" | awk '{printf "%.1f", $1 / 1000}') ms (median, a process each)"
