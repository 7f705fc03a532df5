#!/usr/bin/env bash
# The soak: 24 simulated hours of the countdown changing the wallpaper every second (86 400
# changes, its ticks given directly) over photographs in five formats (or those named), on the bare X root
# of a private Xvfb. Every simulated hour it prints the program's resident memory and open
# descriptors and the pixmaps of the whole X server, then the growth from hour 1 to hour 24
# against the goals (resident within 1 MiB, descriptors and pixmaps 0).
# It makes its own pictures (nothing is downloaded). Not a test: it prints figures and the goals.
#   bench/soak/run.sh [CHANGES [SAMPLE-EVERY [FORMAT...]]]      BENCH_WORK=build/bench-soak
# FORMAT is jpg png webp avif gif (the default), heic or jxl: HEIC and JPEG XL cost several times
# the others' CPU a change, so they soak best on their own and shorter: run.sh 7200 600 heic jxl
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../prepare.sh
source "$root/bench/prepare.sh"
prepare_bench soak bench_countdown
changes=${1:-86400}
every=${2:-3600}
formats=("${@:3}")
((${#formats[@]})) || formats=(jpg png webp avif gif)
# Small enough that a change is quick, so the day passes in about an hour: 640 x 480 pictures
# on an 800 x 600 screen.
size=640x480 screen=800x600x24

# Seven different 4:3 views of the 8K picture, each scaled down to the size above.
pictures() {
  local p=$work/pictures
  begin_pictures "$p" photo.heic photo.jxl || return 0
  local i
  for i in 0 1 2 3 4 5 6; do
    vips crop "$p/base.v" "$p/crop.v" $((i * 1200 % 6000)) $((i % 3 * 1080)) 2880 2160
    vips thumbnail_image "$p/crop.v" "$p/view$i.v" "${size%x*}" --height "${size#*x}"
    vips copy "$p/view$i.v" "$p/view$i.ppm"
  done
  cjpeg -quality 90 "$p/view0.ppm" > "$p/photo.jpg"
  vips pngsave "$p/view1.v" "$p/photo.png"
  cwebp -quiet -q 90 "$p/view2.ppm" -o "$p/photo.webp"
  vips pngsave "$p/view3.v" "$p/view3.png"
  avifenc -j 1 "$p/view3.png" "$p/photo.avif" >/dev/null
  convert-im6.q16 "$p/view4.ppm" -colors 256 "$p/photo.gif"
  vips pngsave "$p/view5.v" "$p/view5.png"
  heif-enc -q 80 "$p/view5.png" -o "$p/photo.heic" >/dev/null
  cjxl -q 90 "$p/view6.ppm" "$p/photo.jxl" 2>/dev/null
  rm -f "$p"/*.v "$p"/*.ppm "$p"/view*.png
  touch "$p/.done"
}

pictures
home=$work/home
rm -rf "$home" && mkdir -m 700 -p "$home"
echo "$changes changes, one a second; samples every $every; ${formats[*]} pictures $size; screen ${screen%x*}"
start=$(date +%s)
HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$home \
  TREVANIC_DESKTOP=x11 XVFB_SCREEN=$screen tests/with-xvfb.sh build/release/bench/countdown/bench_countdown \
  "$changes" "$every" "${formats[@]/#/$work/pictures/photo.}"
echo "wall time: $(($(date +%s) - start)) s"
