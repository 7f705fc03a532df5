#!/usr/bin/env bash
# Regenerates the seed corpus: one tiny picture in the variants each decoder handles.
# ImageMagick, netpbm, libjpeg-turbo's and libtiff's tools, and the newer formats' own encoders (cwebp, img2webp,
# webpmux, avifenc, heif-enc, cjxl) make the files, and a C++ compiler reads the format codes; run it again only
# to change seeds.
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
mkdir -p "$out"/{bmp,gif,jpeg,png,ico,tiff,tga,pcx,webp,avif,heif,jxl,convert,exif}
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

# The newer formats: lossy, lossless, alpha, deep samples, animations, and the transforms each carries.
"$im" "$src" "$tmp/p.png"
"$im" "$src" -negate "$tmp/n.png"
"$im" "$src" -depth 16 PNG48:"$tmp/p16.png"
cwebp -quiet -q 80 "$src" -o "$out/webp/lossy.webp"
cwebp -quiet -lossless "$src" -o "$out/webp/lossless.webp"
cwebp -quiet -q 80 "$tmp/a.png" -o "$out/webp/alpha.webp"
cwebp -quiet -lossless "$tmp/a.png" -o "$out/webp/alpha-lossless.webp"
img2webp -lossy "$tmp/p.png" "$tmp/n.png" -o "$out/webp/animation.webp" >/dev/null
cjpeg "$src" > "$tmp/e.jpg"
exiftool -q -n -overwrite_original -Orientation=6 "$tmp/e.jpg"
exiftool -q -exif -b "$tmp/e.jpg" > "$tmp/e.exif"
webpmux -set exif "$tmp/e.exif" "$out/webp/lossy.webp" -o "$out/webp/exif-6.webp" >/dev/null
avifenc -s 10 "$tmp/p.png" "$out/avif/lossy.avif" >/dev/null
avifenc -s 10 -l "$tmp/p.png" "$out/avif/lossless.avif" >/dev/null
avifenc -s 10 "$tmp/a.png" "$out/avif/alpha.avif" >/dev/null
avifenc -s 10 -d 10 -y 420 "$tmp/p16.png" "$out/avif/10bit-420.avif" >/dev/null
avifenc -s 10 -d 12 -y 400 "$tmp/p16.png" "$out/avif/12bit-grey.avif" >/dev/null
avifenc -s 10 "$tmp/p.png" "$tmp/n.png" "$out/avif/sequence.avif" >/dev/null
avifenc -s 10 --irot 1 --imir 0 --crop 2,2,6,4 "$tmp/p.png" "$out/avif/transformed.avif" >/dev/null
heif-enc -q 50 "$tmp/p.png" -o "$out/heif/lossy.heic" >/dev/null
heif-enc -q 50 "$tmp/a.png" -o "$out/heif/alpha.heic" >/dev/null
heif-enc -q 50 -b 10 "$tmp/p16.png" -o "$out/heif/10bit.heic" >/dev/null
heif-enc -q 50 "$tmp/p.png" "$tmp/n.png" -o "$out/heif/collection.heic" >/dev/null
python3 "$here/../unit/imaging/heif-transform.py" "$out/heif/lossy.heic" "$out/heif/transformed.heic" clap=6,1,4,1,0,1,0,1 irot=3 imir=1
cjxl -d 1 "$src" "$out/jxl/lossy.jxl" 2>/dev/null
cjxl -d 0 "$src" "$out/jxl/lossless.jxl" 2>/dev/null
cjxl -d 1 "$tmp/a.png" "$out/jxl/alpha.jxl" 2>/dev/null
cjxl -d 0 "$tmp/p16.png" "$out/jxl/16bit.jxl" 2>/dev/null
"$im" -delay 10 "$tmp/p.png" "$tmp/n.png" "$tmp/anim.gif"
cjxl -d 0 "$tmp/anim.gif" "$out/jxl/animation.jxl" 2>/dev/null
cjxl "$tmp/e.jpg" "$out/jxl/jpeg-orientation-6.jxl" 2>/dev/null

# Orientation: EXIF in either byte order (one by exiftool, after the JFIF segment), and TIFF's field.
python3 - "$out/jpeg/baseline.jpg" "$out/jpeg" <<'PY'
import struct, sys
jpeg = open(sys.argv[1], 'rb').read()
def exif(order, value):
    e = '<' if order == b'II' else '>'
    tiff = order + struct.pack(e + 'HI', 42, 8) + struct.pack(e + 'H', 1) + struct.pack(e + 'HHIHH', 0x0112, 3, 1, value, 0) + b'\0' * 4
    body = b'Exif\0\0' + tiff
    return jpeg[:2] + b'\xff\xe1' + struct.pack('>H', len(body) + 2) + body + jpeg[2:]
open(sys.argv[2] + '/exif-ii-6.jpg', 'wb').write(exif(b'II', 6))
open(sys.argv[2] + '/exif-mm-3.jpg', 'wb').write(exif(b'MM', 3))
PY
cp "$out/jpeg/baseline.jpg" "$out/jpeg/exiftool-8.jpg"
exiftool -q -n -overwrite_original -Orientation=8 "$out/jpeg/exiftool-8.jpg"
"$im" "$src" -orient RightTop "$out/tiff/orient-6.tif"
"$im" "$src" -orient BottomRight -define tiff:tile-geometry=16x16 -compress LZW "$out/tiff/tiled-orient-3.tif"

# Wider samples, L*a*b* and BigTIFF.
"$im" "$src" -depth 12 "$out/tiff/rgb12.tif"
"$im" "$src" -depth 32 "$out/tiff/rgb32.tif"
"$im" "$src" -define quantum:format=floating-point -depth 32 "$out/tiff/float32.tif" 2>/dev/null || test -s "$out/tiff/float32.tif"
"$im" "$src" -colorspace Lab "$out/tiff/lab8.tif"
"$im" "$src" -colorspace Lab -depth 16 "$out/tiff/lab16.tif"
"$im" "$src" -compress LZW TIFF64:"$out/tiff/bigtiff.tif"

# Tiles and separate planes, which convert their samples as strips do (libtiff's copier makes some).
"$im" "$src" -colorspace Lab -define tiff:tile-geometry=16x16 "$out/tiff/tiled-lab8.tif"
tiffcp -c lzw -t -w 16 -l 16 "$out/tiff/rgb12.tif" "$out/tiff/tiled-rgb12.tif"
"$im" "$src" -define quantum:format=floating-point -depth 32 -interlace Plane "$out/tiff/planar-float32.tif" 2>/dev/null ||
  test -s "$out/tiff/planar-float32.tif"
tiffcp -t -w 16 -l 16 "$out/tiff/mono.tif" "$out/tiff/tiled-bilevel.tif"
tiffcp -c zip -p separate -t -w 16 -l 16 "$out/tiff/rgb-none.tif" "$out/tiff/tiled-planar.tif"
tiffcp -c lzw -p separate -r 2 "$out/tiff/rgb-none.tif" "$out/tiff/planar-strips.tif"

# Hand-made TIFF: ITU L*a*b* with a Decode field, and a colour map of shifted 8-bit values, in tiles.
python3 - "$out/tiff" "$tmp" <<'PY'
import struct, sys
out, tmp = sys.argv[1:]
def tiff(path, w, h, fields, pixels):
    # fields: (tag, type, values); the strip fields are added. Values that do not fit follow the directory.
    fields = sorted(fields + [(256, 4, [w]), (257, 4, [h]), (273, 4, [8]), (278, 4, [h]), (279, 4, [len(pixels)])])
    ifd = 8 + len(pixels) + (len(pixels) & 1)
    spill = ifd + 2 + 12 * len(fields) + 4
    head, extra = b'', b''
    for tag, typ, values in fields:
        fmt = {3: 'H', 4: 'I', 10: 'i'}[typ]
        data = struct.pack('<%d%s' % (len(values), fmt), *values)
        count = len(values) // 2 if typ == 10 else len(values)
        if len(data) <= 4:
            head += struct.pack('<HHI', tag, typ, count) + data.ljust(4, b'\0')
        else:
            head += struct.pack('<HHII', tag, typ, count, spill + len(extra))
            extra += data
    body = b'II*\0' + struct.pack('<I', ifd) + pixels + b'\0' * (len(pixels) & 1)
    open(path, 'wb').write(body + struct.pack('<H', len(fields)) + head + b'\0' * 4 + extra)
w, h = 9, 7
lab = bytes(v for y in range(h) for x in range(w) for v in (x * 28, 30 + y * 20, 200 - x * 15))
tiff(out + '/itu-decode.tif', w, h, [(258, 3, [8, 8, 8]), (259, 3, [1]), (262, 3, [10]), (277, 3, [3]),
                                     (433, 10, [0, 1, 100, 1, -100, 1, 155, 1, -128, 1, 127, 1])], lab)
cmap = [(i * 17) << 8 for i in range(16)] + [(255 - i * 17) << 8 for i in range(16)] + [(i * 5) << 8 for i in range(16)]
pal = bytes(((2 * x) % 16) << 4 | (2 * x + 1 + y) % 16 for y in range(h) for x in range((w + 1) // 2))
tiff(tmp + '/shifted-map.tif', w, h, [(258, 3, [4]), (259, 3, [1]), (262, 3, [3]), (277, 3, [1]), (320, 3, cmap)], pal)
PY
tiffcp -t -w 16 -l 16 "$tmp/shifted-map.tif" "$out/tiff/tiled-shifted-map.tif"

# Hand-made: OS/2 1.x and 2.x bitmaps with a short palette, a GIF without any colour table, grey TGA with alpha.
python3 - "$out" <<'PY'
import struct, sys
out = sys.argv[1]
w, h = 9, 7
pal = bytes(c for i in range(5) for c in (i * 60, 255 - i * 50, 128))
rows = b''.join(bytes((x + y) % 5 for x in range(w)) + b'\0' * 3 for y in range(h))
open(out + '/bmp/os2-short-palette.bmp', 'wb').write(
    b'BM' + struct.pack('<IHHI', 26 + len(pal) + len(rows), 0, 0, 26 + len(pal)) + struct.pack('<IHHHH', 12, w, h, 1, 8) + pal + rows)
# OS/2 2.x: four bytes a palette entry, the header cut to 16 bytes or whole at 64, the colour count 0.
pal4 = b''.join(pal[i:i + 3] + b'\0' for i in range(0, len(pal), 3))
for size in (16, 64):
    header = struct.pack('<IIIHH', size, w, h, 1, 8).ljust(size, b'\0')
    start = 14 + size + len(pal4)
    open(out + '/bmp/os2v2-%d-short-palette.bmp' % size, 'wb').write(
        b'BM' + struct.pack('<IHHI', start + len(rows), 0, 0, start) + header + pal4 + rows)
# LZW of plain 3-bit literals, a clear code before the width could grow.
codes, bits = [8], []
for i in range(w * h):
    if i % 6 == 0 and i: codes.append(8)
    codes.append(i % 8)
codes.append(9)
acc = n = 0
data = bytearray()
for c in codes:
    acc |= c << n; n += 4
    while n >= 8: data.append(acc & 255); acc >>= 8; n -= 8
if n: data.append(acc)
open(out + '/gif/no-colour-table.gif', 'wb').write(
    b'GIF89a' + struct.pack('<HHBBB', w, h, 2, 0, 0) + b',' + struct.pack('<HHHHB', 0, 0, w, h, 0) + bytes([3, len(data)]) + bytes(data) + b'\0;')
px = b''.join(bytes([x * 28, y * 40]) for y in range(h) for x in range(w))
open(out + '/tga/grey-alpha.tga', 'wb').write(bytes([0, 0, 3]) + b'\0' * 9 + struct.pack('<HHBB', w, h, 16, 8) + px)
PY

# Colour: ICC profiles (Adobe RGB from colord-data) in each format that carries one, and coded
# primaries (Display P3) in AVIF, HEIF and PNG; grey AVIF in limited range, a crop at an odd offset.
icc=/usr/share/color/icc/colord/AdobeRGB1998.icc
cp "$out/jpeg/baseline.jpg" "$out/jpeg/adobe-rgb.jpg"
exiftool -q -overwrite_original "-icc_profile<=$icc" "$out/jpeg/adobe-rgb.jpg"
cp "$out/png/rgb.png" "$out/png/iccp.png"
exiftool -q -overwrite_original "-icc_profile<=$icc" "$out/png/iccp.png"
python3 "$here/../unit/imaging/png-cicp.py" "$out/png/rgb.png" "$out/png/cicp-p3.png" 12,13,0,1
cp "$out/tiff/rgb-lzw.tif" "$out/tiff/adobe-rgb.tif"
exiftool -q -overwrite_original "-icc_profile<=$icc" "$out/tiff/adobe-rgb.tif"
webpmux -set icc "$icc" "$out/webp/lossless.webp" -o "$out/webp/iccp.webp" >/dev/null
avifenc -s 10 --cicp 12/13/6 "$tmp/p.png" "$out/avif/p3.avif" >/dev/null
avifenc -s 10 --icc "$icc" "$tmp/p.png" "$out/avif/adobe-rgb.avif" >/dev/null
avifenc -s 10 -y 400 -r limited "$tmp/p.png" "$out/avif/grey-limited.avif" >/dev/null
avifenc -s 10 -y 420 "$tmp/p.png" "$tmp/even.avif" >/dev/null
python3 "$here/../unit/imaging/heif-transform.py" "$tmp/even.avif" "$out/avif/crop-odd.avif" clap=5,1,3,1,-1,1,1,1
python3 "$here/../unit/imaging/heif-transform.py" "$out/heif/lossy.heic" "$out/heif/p3.heic" colr=12,13,6,1
"$im" "$src" -colorspace Gray "$tmp/g.png"
heif-enc -q 50 "$tmp/g.png" -o "$tmp/grey.heic" >/dev/null
python3 "$here/../unit/imaging/heif-transform.py" "$tmp/grey.heic" "$out/heif/grey-limited.heic" colr=2,2,6,0
cp "$tmp/p.png" "$tmp/icc.png"
exiftool -q -overwrite_original "-icc_profile<=$icc" "$tmp/icc.png"
cjxl -d 0 "$tmp/icc.png" "$out/jxl/adobe-rgb.jxl" 2>/dev/null

# The EXIF target takes APP1 payloads: the ones above, and a directory claiming more than it holds.
python3 - "$out" <<'PY'
import sys
out = sys.argv[1]
for name in ('exif-ii-6', 'exif-mm-3', 'exiftool-8'):
    d = open(f'{out}/jpeg/{name}.jpg', 'rb').read()
    at = d.index(b'Exif\0\0')
    length = int.from_bytes(d[at - 2:at], 'big') - 2
    open(f'{out}/exif/{name}.bin', 'wb').write(d[at:at + length])
d = bytearray(open(f'{out}/exif/exif-ii-6.bin', 'rb').read())
d[14] = 40
open(f'{out}/exif/count-past-end.bin', 'wb').write(d)
PY

# The convert target takes the format code as its first byte.
while read -r code name; do
  d=${name,,}
  [[ $d == "jpeg xl" ]] && d=jxl
  for f in "$out/$d"/*; do
    { printf "\\x$(printf %02x "$code")"; cat "$f"; } > "$out/convert/$d-$(basename "$f")"
  done
done < "$tmp/codes"
du -sh "$out"/*
