#!/bin/sh
# to-srgb.sh MAGICK IN OUT [PROFILE]: a reference decoder's picture IN, composited over black, converted to
# sRGB by Little CMS (tificc) from its embedded profile, or from PROFILE where it has none (nclx and
# cICP pictures, whose decoders write no profile), and written as OUT for ImageMagick to read.
set -e
magick=$1 in=$2 out=$3 profile=$4
"$magick" "$in[0]" -background black -alpha remove -alpha off -depth 8 -compress None "$out.in.tif"
if [ -n "$profile" ]; then
  tificc -n "-i$profile" "$out.in.tif" "$out.srgb.tif" >/dev/null 2>&1
else
  tificc "$out.in.tif" "$out.srgb.tif" >/dev/null 2>&1
fi
"$magick" "$out.srgb.tif" +profile '*' -depth 8 "$out"
