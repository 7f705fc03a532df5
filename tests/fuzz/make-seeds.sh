#!/usr/bin/env bash
# Regenerates the seed corpus: one tiny picture in the variants each decoder handles.
# ImageMagick, netpbm and libjpeg-turbo's tools make the files, and a C++ compiler reads the format
# codes; run it again only to change seeds.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$here/corpus
im=/usr/bin/convert-im6.q16
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Each format's code and name from the engine's table; the name in lower case is its seed folder.
"${CXX:-c++}" -std=c++20 -I"$here/../../src" -o "$tmp/codes-of" -x c++ - <<'CPP'
#include <cstdio>
#include "engine/ImageFormat.h"
int main() {
    for (const auto& f : engine::kImageFormats) std::printf("%d %s\n", static_cast<int>(f.code), f.name);
}
CPP
"$tmp/codes-of" > "$tmp/codes"

rm -rf "$out"
mkdir -p "$out"/{bmp,gif,jpeg,png,ico,tiff,tga,pcx,convert}
"$im" -size 9x7 gradient:red-blue -swirl 60 -depth 8 "$tmp/p.ppm"
"$im" "$tmp/p.ppm" -alpha set -channel A -fx 'i/w' +channel -depth 8 "$tmp/a.png"
src="$tmp/p.ppm"

"$im" "$src" BMP3:"$out/bmp/rgb24.bmp"
"$im" "$src" -type Palette BMP3:"$out/bmp/pal8.bmp"
"$im" "$src" -colors 12 BMP3:"$out/bmp/pal4.bmp"
"$im" "$src" -monochrome BMP3:"$out/bmp/mono.bmp"
"$im" "$src" -type Palette -compress RLE BMP3:"$out/bmp/rle8.bmp"
"$im" "$src" -colors 12 -compress RLE BMP3:"$out/bmp/rle4.bmp"
"$im" "$src" -define bmp:subtype=RGB565 BMP:"$out/bmp/rgb565.bmp"
"$im" "$tmp/a.png" BMP:"$out/bmp/argb32.bmp"
"$im" "$src" BMP2:"$out/bmp/os2.bmp"

"$im" "$src" "$out/gif/plain.gif"
"$im" "$src" -interlace GIF "$out/gif/interlaced.gif"
"$im" "$tmp/a.png" -channel A -threshold 50% +channel "$out/gif/transparent.gif"

cjpeg -quality 80 "$src" > "$out/jpeg/baseline.jpg"
cjpeg -progressive "$src" > "$out/jpeg/progressive.jpg"
cjpeg -grayscale "$src" > "$out/jpeg/gray.jpg"
"$im" "$src" -colorspace CMYK "$out/jpeg/cmyk.jpg"
cjpeg -restart 1 -sample 1x1 "$src" > "$out/jpeg/restart444.jpg"

"$im" "$src" PNG24:"$out/png/rgb.png"
cp "$tmp/a.png" "$out/png/rgba.png"
"$im" "$src" -colorspace Gray PNG8:"$out/png/gray.png"
"$im" "$tmp/a.png" -colorspace Gray -define png:color-type=4 "$out/png/gray-alpha.png"
"$im" "$tmp/a.png" PNG8:"$out/png/palette-trns.png"
"$im" "$src" -depth 16 PNG48:"$out/png/rgb16.png"
"$im" "$src" -interlace PNG PNG24:"$out/png/interlaced.png"
"$im" "$src" -monochrome -define png:bit-depth=1 "$out/png/mono.png"

"$im" "$tmp/a.png" "$out/ico/argb.ico"
"$im" "$src" -type Palette -define icon:auto-resize=16 "$out/ico/pal.ico"
# An icon whose entry is a PNG, as large icons are stored.
python3 - "$out/png/rgba.png" "$out/ico/png-entry.ico" <<'PY'
import struct, sys
png = open(sys.argv[1], 'rb').read()
open(sys.argv[2], 'wb').write(struct.pack('<HHHBBBBHHII', 0, 1, 1, 9, 7, 0, 0, 1, 32, len(png), 22) + png)
PY

for c in none lzw zip rle jpeg; do "$im" "$src" -compress $c "$out/tiff/rgb-$c.tif"; done
"$im" "$src" -type Palette "$out/tiff/palette.tif"
"$im" "$src" -colorspace Gray "$out/tiff/gray.tif"
"$im" "$src" -colorspace CMYK "$out/tiff/cmyk.tif"
"$im" "$src" -define tiff:tile-geometry=16x16 "$out/tiff/tiled.tif"
"$im" "$src" -interlace Plane "$out/tiff/planar.tif"
"$im" "$tmp/a.png" "$out/tiff/rgba.tif"
"$im" "$src" -monochrome "$out/tiff/mono.tif"

ppmtotga -rgb "$src" > "$out/tga/rgb-rle.tga"
ppmtotga -rgb -norle "$src" > "$out/tga/rgb.tga"
ppmtotga -cmap "$src" > "$out/tga/cmap-rle.tga"
ppmtotga -cmap -norle "$src" > "$out/tga/cmap.tga"
"$im" "$src" -colorspace Gray -depth 8 pgm:- | ppmtotga -mono > "$out/tga/gray-rle.tga"
"$im" "$tmp/a.png" "$out/tga/rgba.tga"

"$im" "$src" "$out/pcx/rgb.pcx"
"$im" "$src" -type Palette "$out/pcx/pal8.pcx"
"$im" "$src" -monochrome "$out/pcx/mono.pcx"
"$im" "$src" -colors 12 "$out/pcx/pal4.pcx"

# The convert target takes the format code as its first byte.
while read -r code name; do
  d=${name,,}
  for f in "$out/$d"/*; do
    { printf "\\x$(printf %02x "$code")"; cat "$f"; } > "$out/convert/$d-$(basename "$f")"
  done
done < "$tmp/codes"
du -sh "$out"/*
