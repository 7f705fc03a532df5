#!/usr/bin/env bash
# The desktop's own cost of a change where the user waits for it, GNOME 43 (headless shell) and KDE
# Plasma 5.27 (kwin_wayland's virtual output), each in fresh sessions: ten changes between two
# 7680 x 4320 photographs on a 1280 x 800 monitor, and between two 12-megapixel phone photographs on
# a 1920 x 1080 one, through trevanic-kit apply beside handing the desktop the original JPEG as other
# changers do, and beside handing it a bitmap already the screen's size, which shows what the desktop
# alone takes (desktops.py), in rounds of sessions whose order turns. Then the quality: the
# screen of the last change through trevanic-kit against the exact area mean of its photograph
# (trevanic-area-psnr), held to within 1 dB of the best an 8-bit drawing can reach. The 8K case's
# median time through trevanic-kit is held to 0.5 of the original's, the desktop's growth to 300 MiB;
# the phone photographs' figures are for the record. gnome-monitors: a change of the running program
# (`trevanic-kit next`, a picture on each monitor) on two 1920 x 1080 monitors against one, the phone
# photographs, held to 1.2, beside GNOME handed bitmaps of the layout's size, what it alone takes
# (monitors.py).
# Not a test: it prints figures and the targets they are held to.
#   bench/desktops/run.sh [gnome|plasma|gnome-monitors ...]      BENCH_PAIRS=3 BENCH_WORK=build/bench-desktops
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../prepare.sh
source "$root/bench/prepare.sh"
BENCH_PAIRS=${BENCH_PAIRS:-3}
prepare_bench desktops trevanic trevanic-kit trevanic-area-psnr fake-keys
build=$root/build/release
export TREVANIC_FAKE_KEYS=$build/tests/e2e/keys/fake-keys
mkdir -p "$work/quality"
# KWin reads and hashes the whole executable of every new Wayland client, and the kit opens one for
# the monitors' scale: the release build's debug information (24 MB) would cost Plasma 0.4 s a change
# that the installed program, stripped by the package (1 MB), never pays. Measure what users run.
kit=$work/trevanic-kit
strip -o "$kit" "$build/tools/trevanic-kit"

pictures() {
  local p=$work/pictures
  begin_pictures "$p" 8k-a.jpg 8k-b.jpg phone-a.jpg phone-b.jpg || return 0
  # Two photographs far apart in colour everywhere: the second is the first's negative.
  vips invert "$p/base.v" "$p/negative.v"
  vips copy "$p/negative.v" "$p/negative.ppm"
  cjpeg -quality 90 "$p/base.ppm" > "$p/8k-a.jpg"
  cjpeg -quality 90 "$p/negative.ppm" > "$p/8k-b.jpg"
  # A phone's 12 megapixels, 4:3.
  for side in a b; do
    src=$p/base.v; [[ $side == b ]] && src=$p/negative.v
    vips crop "$src" "$p/phone.v" 1920 0 5760 4320
    vips resize "$p/phone.v" "$p/phone-small.v" 0.6944445
    vips copy "$p/phone-small.v" "$p/phone.ppm"
    cjpeg -quality 90 "$p/phone.ppm" > "$p/phone-$side.jpg"
  done
  rm -f "$p"/*.v "$p"/*.ppm
  touch "$p/.done"
}
pictures
p=$work/pictures

desktops=("$@")
[[ ${#desktops[@]} -gt 0 ]] || desktops=(gnome plasma gnome-monitors)
for desktop in "${desktops[@]}"; do
  if [[ $desktop == gnome-monitors ]]; then
    echo "gnome, a change on two 1920x1080 monitors against one, two phone photographs:"
    /usr/bin/python3 "$root/bench/desktops/monitors.py" "$build" "$p/phone-a.jpg" "$p/phone-b.jpg" "$pairs" "$work"
    continue
  fi
  for case in "1280x800 8k" "1920x1080 phone"; do
    read -r size name <<<"$case"
    echo "$desktop, $size monitor, two ${name} photographs:"
    /usr/bin/python3 "$root/bench/desktops/desktops.py" "$kit" "$desktop" "$size" "$p/$name-a.jpg" "$p/$name-b.jpg" \
      "$pairs" "$work/quality"
    # The last change of the first round through trevanic-kit showed the second photograph; GNOME's top
    # bar and banner, Plasma's panel are left out.
    height=${size#*x}
    read -r drawn best < <("$build/bench/desktops/trevanic-area-psnr" "$p/$name-b.jpg" \
      "$work/quality/$desktop-$size-trevanic.png" 120 $((height - 80)))
    echo "$desktop $size: PSNR against the exact area mean: $drawn dB drawn, $best dB the mean rounded to 8 bits" \
      "(held to within 1 dB)"
    if [[ $name == 8k ]]; then
      echo "$desktop $size: the ratio is held to 0.5 where the desktop alone allows it, the growth through" \
        "trevanic-kit to 300 MiB"
    fi
  done
done
