#!/usr/bin/env bash
# Converting 8K pictures to the wallpaper bitmap: trevanic-kit against a yardstick on the same file.
# It makes its own pictures (nothing is downloaded), runs each case and its yardstick in alternation
# (a warm-up, then A B A B ... five pairs), and prints the median of the per-pair time ratios and
# our peak resident memory. Yardsticks: djpeg -bmp for JPEG; each newer format's own decoder (dwebp and
# djxl writing PPM, avifdec and heif-convert writing PNG, the only pixel formats they write), and Pillow
# for WebP; for the rest the faster of Pillow and vips in each round. Pictures in Display P3 are held to
# the same picture untagged ("untagged": our own time without the colour conversion), and with
# BENCH_KIT_BEFORE set to another build's trevanic-kit, the "before" cases hold untagged pictures to
# that build's time on the same file. Not a test: it prints figures and the targets they are held to.
#   bench/imaging/run.sh [CASE...]      BENCH_PAIRS=5 BENCH_WORK=build/bench-imaging BENCH_KIT_BEFORE=
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../prepare.sh
source "$root/bench/prepare.sh"
prepare_bench imaging trevanic-kit trevanic-measure
python=/usr/bin/python3  # Debian's, which has Pillow
kit=$root/build/release/tools/trevanic-kit
measure=$root/build/release/bench/imaging/trevanic-measure
mkdir -p "$work/out"

pictures() {
  local p=$work/pictures
  begin_pictures "$p" photo.jxl 12mp-p3.jpg anim200.webp || return 0
  cjpeg -quality 90 "$p/base.ppm" > "$p/baseline.jpg"
  cjpeg -quality 90 -progressive "$p/base.ppm" > "$p/progressive.jpg"
  vips pngsave "$p/base.v" "$p/plain.png"
  vips pngsave "$p/base.v" "$p/interlaced.png" --interlace
  vips tiffsave "$p/base.v" "$p/lzw.tif" --compression lzw
  vips tiffsave "$p/base.v" "$p/none.tif"
  "$python" -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2])' "$p/base.ppm" "$p/plain.bmp"
  ppmtotga -rgb -norle "$p/base.ppm" > "$p/plain.tga" 2>/dev/null
  ppmtotga -rgb "$p/base.ppm" > "$p/rle.tga" 2>/dev/null
  "$python" -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2])' "$p/base.ppm" "$p/plain.pcx"
  pamdepth 5 "$p/base.ppm" | pamtogif > "$p/plain.gif" 2>/dev/null  # 216 colours
  # The newer formats at their encoders' usual settings.
  vips pngsave "$p/base.v" "$p/base.png"
  cwebp -quiet -q 90 "$p/base.ppm" -o "$p/photo.webp"
  avifenc -j 2 "$p/base.png" "$p/photo.avif" >/dev/null
  heif-enc -q 90 "$p/base.png" -o "$p/photo.heic" >/dev/null
  cjxl -d 1 "$p/base.ppm" "$p/photo.jxl" 2>/dev/null
  rm -f "$p/base.png"
  # Tall and narrow: memory must not grow with the height.
  vips crop "$p/base.v" "$p/strip.v" 0 0 1920 4320
  vips replicate "$p/strip.v" "$p/tall.v" 1 10
  vips copy "$p/tall.v" "$p/tall.ppm"
  cjpeg -quality 90 "$p/tall.ppm" > "$p/tall.jpg"
  vips pngsave "$p/tall.v" "$p/tall.png"
  # A 12-megapixel photograph, and both JPEGs tagged Display P3 (libjxl's profile of it).
  vips resize "$p/base.v" "$p/12mp.v" 0.520834 --vscale 0.694445  # 4000 x 3000
  vips jpegsave "$p/12mp.v" "$p/12mp.jpg" --Q 90
  /usr/bin/convert-im6.q16 -size 8x8 xc:gray "$p/grey.ppm"
  cjxl -d 0 -x color_space=RGB_D65_DCI_Rel_SRG "$p/grey.ppm" "$p/p3.jxl" 2>/dev/null
  djxl "$p/p3.jxl" "$p/p3.png" >/dev/null 2>&1
  exiftool -b -icc_profile "$p/p3.png" >"$p/p3.icc"
  for name in baseline 12mp; do
    cp "$p/$name.jpg" "$p/$name-p3.jpg"
    exiftool -q -overwrite_original "-icc_profile<=$p/p3.icc" "$p/$name-p3.jpg"
  done
  # An animation of 200 frames of 1600 x 900, and one holding its first frame alone.
  vips resize "$p/base.v" "$p/hd.v" 0.25
  for ((i = 0; i < 200; i++)); do
    vips crop "$p/hd.v" "$p/frame-$i.png" "$i" $((i / 2)) 1600 900
  done
  img2webp -q 75 "$p"/frame-{0..199}.png -o "$p/anim200.webp" >/dev/null
  webpmux -get frame 1 "$p/anim200.webp" -o "$p/frame-1.webp" >/dev/null
  webpmux -frame "$p/frame-1.webp" +100 -loop 0 -o "$p/anim1.webp" >/dev/null
  rm -f "$p"/frame-*.png "$p/frame-1.webp"
  rm -f "$p"/*.v "$p/tall.ppm" "$p/small.ppm" "$p/p3.jxl" "$p/p3.png" "$p/grey.ppm"
  touch "$p/.done"
}

# Runs one converter on IN, printing "seconds peak-KiB", or "failed" when it cannot convert the file.
run_one() {
  local tool=$1 in=$2 out=$work/out/$1.bmp result
  rm -f "$out"
  case $tool in
    kit) result=$("$measure" "$kit" convert "$in" "$out") ;;
    djpeg) result=$("$measure" djpeg -bmp -outfile "$out" "$in") ;;
    pillow) result=$("$measure" "$python" -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2])' "$in" "$out") ;;
    vips) result=$("$measure" vips copy "$in" "$out") ;;
    dwebp) result=$("$measure" dwebp -ppm "$in" -o "${out%.bmp}.ppm") ;;
    avifdec) result=$("$measure" avifdec "$in" "${out%.bmp}.png") ;;
    heif-convert) result=$("$measure" heif-convert "$in" "${out%.bmp}.png") ;;
    djxl) result=$("$measure" djxl "$in" "${out%.bmp}.ppm") ;;
    untagged) result=$("$measure" "$kit" convert "${in/-p3/}" "$out") ;;
    first-frame) result=$("$measure" "$kit" convert "${in/200/1}" "$out") ;;
    before) result=$("$measure" "$BENCH_KIT_BEFORE" convert "$in" "$out") ;;
  esac
  read -r seconds kib status <<<"$result"
  if [[ $status != 0 ]]; then
    [[ $tool == kit ]] && { echo "trevanic-kit failed on $in (exit $status)" >&2; exit 1; }
    echo failed
    return
  fi
  echo "$seconds $kib"
}

median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

# bench NAME FILE YARDSTICK TARGET-RATIO MEMORY-TARGET (KiB, "bitmap" for 1.1 x the bitmap, "theirs" for the
# yardstick's own peak in this run, "theirs+N" for that and N KiB more, or -)
# YARDSTICK "fastest" runs Pillow and vips in every round and takes the faster of the two.
bench() {
  local name=$1 file=$work/pictures/$2 yard=$3 target=$4 memtarget=$5 tools=()
  [[ $yard == before && -z ${BENCH_KIT_BEFORE:-} ]] && return
  [[ $yard == fastest ]] && tools=(pillow vips) || tools=("$yard")
  run_one kit "$file" >/dev/null
  local usable=()
  for tool in "${tools[@]}"; do
    [[ $(run_one "$tool" "$file") != failed ]] && usable+=("$tool")
  done
  if ((${#usable[@]} == 0)); then
    echo "$name: no yardstick converts this file" >&2
    return
  fi
  local ratios=() ours=() theirs=() peak=0 theirPeak=0 a b bkib best who names=""
  for ((i = 0; i < pairs; i++)); do
    read -r a kib < <(run_one kit "$file")
    best="" who=""
    for tool in "${usable[@]}"; do
      read -r b bkib < <(run_one "$tool" "$file")
      [[ $b == failed ]] && continue
      ((bkib > theirPeak)) && theirPeak=$bkib
      if [[ -z $best ]] || awk -v b="$b" -v m="$best" 'BEGIN {exit !(b < m)}'; then best=$b who=$tool; fi
    done
    [[ " $names " == *" $who "* ]] || names="$names $who"
    ours+=("$a")
    theirs+=("$best")
    ratios+=("$(awk -v a="$a" -v b="$best" 'BEGIN {printf "%.4f", a / b}')")
    ((kib > peak)) && peak=$kib
  done
  yard=$(echo $names | tr ' ' '/')
  local r t o
  r=$(printf '%s\n' "${ratios[@]}" | median)
  o=$(printf '%s\n' "${ours[@]}" | median)
  t=$(printf '%s\n' "${theirs[@]}" | median)
  [[ $memtarget == theirs ]] && memtarget=$theirPeak
  [[ $memtarget == theirs+* ]] && memtarget=$((theirPeak + ${memtarget#theirs+}))
  if [[ $memtarget == bitmap ]]; then
    local w h
    w=$(vipsheader -f width "$file")
    h=$(vipsheader -f height "$file")
    memtarget=$(awk -v w="$w" -v h="$h" 'BEGIN {printf "%d", 1.1 * (54 + int((w * 3 + 3) / 4) * 4 * h) / 1024}')
  fi
  local verdict=ok
  [[ $target != - ]] && awk -v r="$r" -v t="$target" 'BEGIN {exit !(r > t)}' && verdict=MISSED
  [[ $memtarget != - ]] && ((peak > memtarget)) && verdict=MISSED
  printf '%-18s %-12s %8.3fs %8.3fs %7.3f %6s %8.1f MiB %9s  %s\n' "$name" "$yard" "$o" "$t" "$r" "$target" \
    "$(awk -v k="$peak" 'BEGIN {print k / 1024}')" \
    "$([[ $memtarget == - ]] && echo - || awk -v k="$memtarget" 'BEGIN {printf "%.1f MiB", k / 1024}')" "$verdict"
}

pictures
cases=("$@")
want() { ((${#cases[@]} == 0)) || [[ " ${cases[*]} " == *" $1 "* ]]; }
echo "pairs per case: $pairs (after one warm-up); times are medians; ratio = median of per-pair ratios"
printf '%-18s %-12s %9s %9s %7s %6s %12s %9s  %s\n' case vs ours theirs ratio target "peak memory" target verdict
# name, picture, yardstick, time-ratio target, peak-memory target (KiB, "bitmap" or "theirs"; - for none)
# Read from descriptor 3: the benched programs must not take the table from standard input.
while read -r -a case -u 3; do
  if want "${case[0]}"; then bench "${case[@]}"; fi
done 3<<'CASES'
jpeg-baseline baseline.jpg djpeg 0.40 24576
jpeg-progressive progressive.jpg djpeg 0.65 bitmap
png plain.png fastest 0.40 24576
png-interlaced interlaced.png fastest - bitmap
tiff-lzw lzw.tif fastest 0.40 24576
tiff-none none.tif fastest 0.50 24576
bmp plain.bmp fastest 0.50 24576
tga plain.tga fastest 0.50 -
tga-rle rle.tga fastest 0.50 -
pcx plain.pcx fastest 0.50 -
gif plain.gif fastest 0.50 -
jpeg-tall tall.jpg djpeg - 24576
png-tall tall.png fastest - 24576
webp photo.webp dwebp 0.80 theirs
webp-pillow photo.webp pillow - -
avif photo.avif avifdec 0.80 theirs
heif photo.heic heif-convert 0.80 theirs
jxl photo.jxl djxl 0.80 theirs
jpeg-12mp 12mp.jpg djpeg 0.40 24576
jpeg-p3 baseline-p3.jpg untagged 1.15 -
jpeg-12mp-p3 12mp-p3.jpg untagged 1.15 -
webp-anim200 anim200.webp first-frame - theirs+512
webp-anim200-before anim200.webp before - -
jpeg-before baseline.jpg before 1.00 -
jpeg-12mp-before 12mp.jpg before 1.00 -
png-before plain.png before 1.00 -
CASES
