// The same pictures saved in every format and variant we read must decode to the same pixels:
// exactly for lossless storage, within a stated tolerance for JPEG; the newer formats as their own
// reference decoders read them; pictures with a colour profile as the reference decoder's picture
// made sRGB by Little CMS. Every bitmap we write must read back through ImageMagick as exactly what
// we decoded.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>

#include "Fixtures.h"
#include "engine/ImageFormat.h"
#include "imaging/Decode.h"

using fixtures::compare;
using fixtures::expand;
using fixtures::reference;

namespace {

struct Case {
    const char* name;
    const char* source;   // a reference picture
    const char* command;  // makes {out} from {src}; {m} is ImageMagick
    const char* want;     // the reference it must equal, or "" for ImageMagick's reading of the file
    int maxDiff;          // per channel
    double maxMean;
    // Instead of `want`, the format's own reference decoder's output: a command that makes {ref} from {out},
    // or {y4m}, a grey picture's samples (read by readY4mGrey).
    const char* decoder = "";
    // When set, the peak signal-to-noise ratio (dB) the picture must reach instead of maxDiff and maxMean:
    // for lossy pictures whose reference decoder upsamples chroma or rounds another way.
    double minPsnr = 0;
};

// "" as `want`: for alpha over black, where our rounding and ImageMagick's may differ by one.
const Case kCases[] = {
    {"jpeg-baseline.jpg", "photo.ppm", "{m} {src} -quality 95 {out}", "photo.ppm", 40, 2.5},
    {"jpeg-progressive.jpg", "photo.ppm", "{m} {src} -quality 95 -interlace JPEG {out}", "photo.ppm", 40, 2.5},
    {"jpeg-gray.jpg", "gray.pgm", "{m} {src} -quality 95 -type Grayscale {out}", "gray.pgm", 24, 1.5},
    {"jpeg-cmyk-adobe.jpg", "photo.ppm", "{m} {src} -quality 95 -colorspace CMYK {out}", "photo.ppm", 48, 3.0},
    {"jpeg-444-restarts.jpg", "photo.ppm", "cjpeg -quality 95 -sample 1x1 -restart 1 {src} > {out}", "photo.ppm", 32, 2.0},

    {"png-rgb.png", "photo.ppm", "{m} {src} PNG24:{out}", "photo.ppm", 0, 0},
    {"png-rgb16.png", "photo.ppm", "{m} {src} -depth 16 PNG48:{out}", "photo.ppm", 0, 0},
    {"png-interlaced.png", "photo.ppm", "{m} {src} -interlace PNG PNG24:{out}", "photo.ppm", 0, 0},
    {"png-gray8.png", "gray.pgm", "{m} {src} -define png:color-type=0 -define png:bit-depth=8 {out}", "gray.pgm", 0, 0},
    {"png-gray4.png", "gray16.pgm", "{m} {src} -define png:color-type=0 -define png:bit-depth=4 {out}", "gray16.pgm", 0, 0},
    {"png-gray2.png", "gray4.pgm", "{m} {src} -define png:color-type=0 -define png:bit-depth=2 {out}", "gray4.pgm", 0, 0},
    {"png-gray1.png", "mono.pgm", "{m} {src} -define png:color-type=0 -define png:bit-depth=1 {out}", "mono.pgm", 0, 0},
    {"png-gray16.png", "gray.pgm", "{m} {src} -depth 16 -define png:color-type=0 {out}", "gray.pgm", 0, 0},
    {"png-palette.png", "pal16.ppm", "{m} {src} PNG8:{out}", "pal16.ppm", 0, 0},
    {"png-rgba.png", "alpha.png", "cp {src} {out}", "", 1, 0.5},
    {"png-rgba16.png", "alpha.png", "{m} {src} -depth 16 PNG64:{out}", "", 1, 0.5},
    {"png-rgba-interlaced.png", "alpha.png", "{m} {src} -interlace PNG PNG32:{out}", "", 1, 0.5},
    {"png-gray-alpha.png", "alpha.png", "{m} {src} -colorspace Gray -define png:color-type=4 {out}", "", 1, 0.5},
    {"png-palette-trns.png", "alpha.png",
     "{m} {src} -channel A -threshold 50% +channel -dither None -colors 16 PNG8:{out}", "", 0, 0},

    {"tiff-none.tif", "photo.ppm", "{m} {src} -compress None {out}", "photo.ppm", 0, 0},
    {"tiff-lzw.tif", "photo.ppm", "{m} {src} -compress LZW {out}", "photo.ppm", 0, 0},
    {"tiff-deflate.tif", "photo.ppm", "{m} {src} -compress Zip {out}", "photo.ppm", 0, 0},
    {"tiff-packbits.tif", "photo.ppm", "{m} {src} -compress RLE {out}", "photo.ppm", 0, 0},
    {"tiff-jpeg.tif", "photo.ppm", "{m} {src} -compress JPEG -quality 95 {out}", "photo.ppm", 40, 2.5},
    {"tiff-rgb16.tif", "photo.ppm", "{m} {src} -depth 16 {out}", "photo.ppm", 0, 0},
    {"tiff-tiled-lzw.tif", "photo.ppm", "{m} {src} -compress LZW -define tiff:tile-geometry=16x16 {out}", "photo.ppm", 0, 0},
    {"tiff-separate-planes.tif", "photo.ppm", "{m} {src} -interlace Plane {out}", "photo.ppm", 0, 0},
    {"tiff-palette.tif", "pal16.ppm", "{m} {src} -type Palette {out}", "pal16.ppm", 0, 0},
    {"tiff-gray.tif", "gray.pgm", "{m} {src} -type Grayscale {out}", "gray.pgm", 0, 0},
    {"tiff-gray16.tif", "gray.pgm", "{m} {src} -type Grayscale -depth 16 {out}", "gray.pgm", 0, 0},
    {"tiff-bilevel.tif", "mono.pgm", "{m} {src} -type Bilevel {out}", "mono.pgm", 0, 0},
    {"tiff-cmyk.tif", "photo.ppm", "{m} {src} -colorspace CMYK {out}", "photo.ppm", 1, 0.5},
    {"tiff-rgba.tif", "alpha.png", "{m} {src} {out}", "", 1, 0.5},
    {"tiff-bigtiff.tif", "photo.ppm", "{m} {src} -compress LZW TIFF64:{out}", "photo.ppm", 0, 0},
    {"tiff-bigtiff-big-endian.tif", "photo.ppm", "{m} {src} -endian MSB TIFF64:{out}", "photo.ppm", 0, 0},
    {"tiff-rgb12.tif", "photo.ppm", "{m} {src} -depth 12 {out}", "photo.ppm", 0, 0},
    {"tiff-gray12.tif", "gray.pgm", "{m} {src} -type Grayscale -depth 12 {out}", "gray.pgm", 0, 0},
    {"tiff-rgb32.tif", "photo.ppm", "{m} {src} -depth 32 {out}", "photo.ppm", 0, 0},
    // ImageMagick writes floats, then exits 1 over the predictor field it cannot set.
    {"tiff-float32.tif", "photo.ppm", "{m} {src} -define quantum:format=floating-point -depth 32 {out} 2>/dev/null; test -s {out}",
     "photo.ppm", 0, 0},
    {"tiff-gray-float32.tif", "gray.pgm",
     "{m} {src} -type Grayscale -define quantum:format=floating-point -depth 32 {out} 2>/dev/null; test -s {out}", "gray.pgm", 0, 0},
    // L*a*b* to sRGB is arithmetic, not storage: ImageMagick's reading within one level.
    {"tiff-lab8.tif", "photo.ppm", "{m} {src} -colorspace Lab {out}", "", 1, 1.0},
    // ImageMagick misreads its own 16-bit Lab by up to 21 levels; the source picture is the truth here.
    {"tiff-lab16.tif", "photo.ppm", "{m} {src} -colorspace Lab -depth 16 {out}", "photo.ppm", 2, 0.5},
    // Tiles and separate planes hold the same samples as strips do, and must give the same pixels.
    {"tiff-tiled-lab8.tif", "photo.ppm", "{m} {src} -colorspace Lab -define tiff:tile-geometry=16x16 {out}", "", 1, 1.0},
    {"tiff-tiled-lab16.tif", "photo.ppm", "{m} {src} -colorspace Lab -depth 16 -define tiff:tile-geometry=16x16 {out}", "photo.ppm", 2, 0.5},
    {"tiff-planar-rgb12.tif", "photo.ppm", "{m} {src} -depth 12 -interlace Plane {out}", "photo.ppm", 0, 0},
    {"tiff-tiled-rgb32.tif", "photo.ppm", "{m} {src} -depth 32 -define tiff:tile-geometry=16x16 {out}", "photo.ppm", 0, 0},
    {"tiff-planar-rgb32.tif", "photo.ppm", "{m} {src} -depth 32 -interlace Plane {out}", "photo.ppm", 0, 0},
    {"tiff-tiled-float32.tif", "photo.ppm",
     "{m} {src} -define quantum:format=floating-point -depth 32 -define tiff:tile-geometry=16x16 {out} 2>/dev/null; test -s {out}", "photo.ppm", 0, 0},
    {"tiff-planar-float32.tif", "photo.ppm",
     "{m} {src} -define quantum:format=floating-point -depth 32 -interlace Plane {out} 2>/dev/null; test -s {out}", "photo.ppm", 0, 0},
    {"tiff-tiled-jpeg.tif", "photo.ppm", "{m} {src} -compress JPEG -quality 95 -define tiff:tile-geometry=16x16 {out}", "photo.ppm", 40, 2.5},
    {"tiff-tiled-cmyk.tif", "photo.ppm", "{m} {src} -colorspace CMYK -define tiff:tile-geometry=16x16 {out}", "photo.ppm", 1, 0.5},
    {"tiff-tiled-rgba.tif", "alpha.png", "{m} {src} -define tiff:tile-geometry=16x16 {out}", "", 1, 0.5},
    {"tiff-planar-rgba.tif", "alpha.png", "{m} {src} -interlace Plane {out}", "", 1, 0.5},
    // Samples narrower than a byte, or 12 bits wide, tiled by libtiff's own copier (ImageMagick's tiles of
    // them do not read back, through libtiff's RGBA reader either); and planes of strips a few rows each.
    {"tiff-tiffcp-tiled-bilevel.tif", "mono.pgm", "{m} {src} -type Bilevel {out}.in.tif && tiffcp -t -w 16 -l 16 {out}.in.tif {out}", "mono.pgm", 0, 0},
    {"tiff-tiffcp-tiled-gray4.tif", "gray16.pgm", "{m} {src} -depth 4 {out}.in.tif && tiffcp -t -w 16 -l 16 {out}.in.tif {out}", "gray16.pgm", 0, 0},
    {"tiff-tiffcp-tiled-palette4.tif", "pal16.ppm", "{m} {src} -type Palette {out}.in.tif && tiffcp -t -w 16 -l 16 {out}.in.tif {out}", "pal16.ppm", 0, 0},
    {"tiff-tiffcp-tiled-rgb12.tif", "photo.ppm", "{m} {src} -depth 12 {out}.in.tif && tiffcp -c lzw -t -w 16 -l 16 {out}.in.tif {out}", "photo.ppm", 0, 0},
    {"tiff-tiffcp-planar-lzw.tif", "photo.ppm", "{m} {src} {out}.in.tif && tiffcp -c lzw -p separate -r 4 {out}.in.tif {out}", "photo.ppm", 0, 0},
    {"tiff-tiffcp-tiled-planar-zip.tif", "photo.ppm", "{m} {src} {out}.in.tif && tiffcp -c zip -p separate -t -w 16 -l 32 {out}.in.tif {out}", "photo.ppm", 0, 0},

    {"gif-plain.gif", "pal16.ppm", "{m} {src} {out}", "pal16.ppm", 0, 0},
    {"gif-interlaced.gif", "pal16.ppm", "{m} {src} -interlace GIF {out}", "pal16.ppm", 0, 0},
    {"gif-transparent.gif", "alpha.png", "{m} {src} -channel A -threshold 50% +channel -dither None -colors 16 {out}", "", 0, 0},

    {"bmp-24.bmp", "photo.ppm", "{m} {src} -type TrueColor BMP3:{out}", "photo.ppm", 0, 0},
    {"bmp-8.bmp", "pal200.ppm", "{m} {src} -type Palette BMP3:{out}", "pal200.ppm", 0, 0},
    {"bmp-4.bmp", "pal16.ppm", "{m} {src} -type Palette BMP3:{out}", "pal16.ppm", 0, 0},
    {"bmp-1.bmp", "mono.pgm", "{m} {src} -type Bilevel BMP3:{out}", "mono.pgm", 0, 0},
    {"bmp-rle8.bmp", "pal200.ppm", "{m} {src} -type Palette -compress RLE BMP3:{out}", "pal200.ppm", 0, 0},
    {"bmp-os2.bmp", "photo.ppm", "{m} {src} -type TrueColor BMP2:{out}", "photo.ppm", 0, 0},
    {"bmp-565.bmp", "photo.ppm", "{m} {src} -define bmp:subtype=RGB565 BMP:{out}", "", 1, 0.5},
    {"bmp-555.bmp", "levels32.ppm", "{m} {src} -define bmp:subtype=RGB555 BMP:{out}", "", 1, 0.5},
    {"bmp-32-alpha-bitfields.bmp", "alpha.png", "{m} {src} BMP:{out}", "", 1, 0.5},

    {"ico-32-alpha.ico", "alpha.png", "{m} {src} {out}", "", 1, 0.5},
    {"ico-palette.ico", "pal16.ppm", "{m} {src} -type Palette {out}", "pal16.ppm", 0, 0},

    {"tga-rgb-rle.tga", "photo.ppm", "ppmtotga -rgb {src} > {out}", "photo.ppm", 0, 0},
    {"tga-rgb.tga", "photo.ppm", "ppmtotga -rgb -norle {src} > {out}", "photo.ppm", 0, 0},
    {"tga-cmap-rle.tga", "pal200.ppm", "ppmtotga -cmap {src} > {out}", "pal200.ppm", 0, 0},
    {"tga-cmap.tga", "pal200.ppm", "ppmtotga -cmap -norle {src} > {out}", "pal200.ppm", 0, 0},
    {"tga-gray-rle.tga", "gray.pgm", "ppmtotga -mono {src} > {out}", "gray.pgm", 0, 0},
    {"tga-gray.tga", "gray.pgm", "ppmtotga -mono -norle {src} > {out}", "gray.pgm", 0, 0},

    {"pcx-24.pcx", "photo.ppm", "{m} {src} {out}", "photo.ppm", 0, 0},
    {"pcx-8.pcx", "pal200.ppm", "{m} {src} -type Palette {out}", "pal200.ppm", 0, 0},
    {"pcx-4-planes.pcx", "pal16.ppm", "ppmtopcx {src} > {out}", "pal16.ppm", 0, 0},
    {"pcx-4-packed.pcx", "pal16.ppm", "ppmtopcx -packed {src} > {out}", "pal16.ppm", 0, 0},
    {"pcx-1.pcx", "mono.pgm", "ppmtopcx {src} > {out}", "mono.pgm", 0, 0},

    // The newer formats against their reference decoders, whose output ImageMagick reads, alpha over black.
    // Lossless data must match exactly; lossy data decodes through the same codec libraries (libwebp,
    // dav1d, libde265, libjxl) and differs only by rounding, except JPEG XL, whose own tool converts its
    // floating-point output to 8 bits another way: up to 12 levels apart, 2 on average.
    {"webp-lossy.webp", "photo.ppm", "cwebp -quiet -q 90 {src} -o {out}", "", 0, 0, "dwebp -quiet {out} -o {ref}"},
    // Lossy WebP becomes RGB row by row from its YUV planes: even sides end on the chroma's edge, and a
    // file larger than one read of the decoder's comes in pieces, each row made when the chroma below it is.
    {"webp-lossy-even-streamed.webp", "photo.ppm",
     "{m} -seed 3 -size 640x482 plasma:red-blue +noise Gaussian -depth 8 {out}.ppm && cwebp -quiet -q 90 {out}.ppm -o {out}", "", 0, 0,
     "dwebp -quiet {out} -o {ref}"},
    {"webp-lossless.webp", "photo.ppm", "cwebp -quiet -lossless {src} -o {out}", "photo.ppm", 0, 0},
    {"webp-alpha.webp", "alpha.png", "cwebp -quiet -q 90 {src} -o {out}", "", 1, 0.5, "dwebp -quiet {out} -o {ref}"},
    {"webp-alpha-lossless.webp", "alpha.png", "cwebp -quiet -lossless -exact {src} -o {out}", "", 1, 0.5, "dwebp -quiet {out} -o {ref}"},
    // An animation gives its first frame; dwebp reads no animation, so webpmux takes the frame out for it.
    {"webp-animation.webp", "photo.ppm", "{m} {src} {out}.png && {m} {src} -negate {out}.2.png && img2webp -lossless {out}.png {out}.2.png -o {out}",
     "", 0, 0, "webpmux -get frame 1 {out} -o {ref}.webp && dwebp -quiet {ref}.webp -o {ref}"},
    // EXIF orientation 6 in a WebP: dwebp leaves it, so its output is turned the way a viewer turns it.
    {"webp-exif-orientation.webp", "photo.ppm",
     "cjpeg {src} > {out}.jpg && exiftool -q -n -overwrite_original -Orientation=6 {out}.jpg && exiftool -q -exif -b {out}.jpg > {out}.exif && "
     "cwebp -quiet -lossless {src} -o {out}.plain && webpmux -set exif {out}.exif {out}.plain -o {out}",
     "", 0, 0, "dwebp -quiet {out} -o {ref}.png && {m} {ref}.png -rotate 90 {ref}"},

    {"avif-lossy.avif", "photo.ppm", "{m} {src} {out}.png && avifenc --min 20 --max 30 {out}.png {out}", "", 0, 0, "avifdec {out} {ref}"},
    {"avif-lossy-420.avif", "photo.ppm", "{m} {src} {out}.png && avifenc -y 420 {out}.png {out}", "", 0, 0, "avifdec {out} {ref}"},
    {"avif-lossless.avif", "photo.ppm", "{m} {src} {out}.png && avifenc -l {out}.png {out}", "photo.ppm", 0, 0},
    {"avif-gray.avif", "gray.pgm", "{m} {src} {out}.png && avifenc -y 400 {out}.png {out}", "", 0, 0, "avifdec {out} {ref}"},
    {"avif-alpha.avif", "alpha.png", "avifenc {src} {out}", "", 1, 0.5, "avifdec {out} {ref}"},
    // Deep samples: avifdec writes 16-bit PNG, which ImageMagick rounds to 8 bits where libavif may not.
    {"avif-10bit.avif", "photo.ppm", "{m} {src} -depth 16 PNG48:{out}.png && avifenc -d 10 {out}.png {out}", "", 1, 0.5, "avifdec {out} {ref}"},
    {"avif-12bit.avif", "photo.ppm", "{m} {src} -depth 16 PNG48:{out}.png && avifenc -d 12 {out}.png {out}", "", 1, 0.5, "avifdec {out} {ref}"},
    {"avif-sequence.avif", "photo.ppm", "{m} {src} {out}.png && {m} {src} -negate {out}.2.png && avifenc -l {out}.png {out}.2.png {out}",
     "photo.ppm", 0, 0},
    // avifdec leaves rotation, mirror and crop alone; heif-convert, the HEIF reference, applies them.
    {"avif-rotated.avif", "photo.ppm", "{m} {src} {out}.png && avifenc -l --irot 1 {out}.png {out}", "", 0, 0, "heif-convert {out} {ref}"},
    {"avif-mirrored.avif", "photo.ppm", "{m} {src} {out}.png && avifenc -l --imir 1 {out}.png {out}", "", 0, 0, "heif-convert {out} {ref}"},
    {"avif-turned-flipped.avif", "photo.ppm", "{m} {src} {out}.png && avifenc -l --irot 3 --imir 0 {out}.png {out}", "", 0, 0,
     "heif-convert {out} {ref}"},
    {"avif-cropped.avif", "photo.ppm", "{m} {src} {out}.png && avifenc -l --crop 4,2,20,14 {out}.png {out}", "", 0, 0, "heif-convert {out} {ref}"},
    // A clean aperture at an odd column and row under subsampled chroma, as cameras and the AV1 suite's
    // files have it, placed as heif-convert places it. The picture's detail is in its luma, so that
    // libheif's chroma upsampling (nearest) and libavif's (bilinear) agree where the crop is right;
    // one column off gives 34 dB.
    {"avif-crop-odd-420.avif", "tinted.ppm", "{m} {src} {out}.png && avifenc -y 420 --min 5 --max 10 {out}.png {out}.0 && {t} {out}.0 {out} clap=20,1,13,1,-3,1,-1,1",
     "", 0, 0, "heif-convert {out} {ref}", 45},
    {"avif-crop-odd-422-10bit.avif", "tinted.ppm",
     "{m} {src} -depth 16 PNG48:{out}.png && avifenc -y 422 -d 10 --min 5 --max 10 {out}.png {out}.0 && {t} {out}.0 {out} clap=21,1,14,1,3,1,2,1",
     "", 0, 0, "heif-convert {out} {ref}", 45},
    {"avif-crop-odd-mirrored-turned.avif", "tinted.ppm",
     "{m} {src} {out}.png && avifenc -y 420 --min 5 --max 10 {out}.png {out}.0 && {t} {out}.0 {out} clap=20,1,13,1,-3,1,-1,1 irot=3 imir=0", "", 0, 0,
     "heif-convert {out} {ref}", 45},
    {"avif-crop-odd-half-offset.avif", "tinted.ppm",
     "{m} {src} {out}.png && avifenc -y 420 --min 5 --max 10 {out}.png {out}.0 && {t} {out}.0 {out} clap=19,1,15,1,5,2,3,1 imir=1", "", 0, 0,
     "heif-convert {out} {ref}", 45},
    // A clean aperture that keeps nothing, or with a zero denominator, is passed over: the picture whole.
    {"avif-crop-empty.avif", "photo.ppm", "{m} {src} {out}.png && avifenc -l {out}.png {out}.0 && {t} {out}.0 {out} clap=0,1,0,1,0,1,0,1",
     "photo.ppm", 0, 0},
    {"avif-crop-zero-denominator.avif", "photo.ppm", "{m} {src} {out}.png && avifenc -l {out}.png {out}.0 && {t} {out}.0 {out} clap=20,0,13,1,0,1,0,1",
     "photo.ppm", 0, 0},
    // Grey AVIF in both ranges and three depths. avifdec 0.11.1 writes an 8-bit grey picture's samples
    // as they are, and heif-convert 1.15 any grey picture's, without expanding the limited range, so
    // the truth is avifdec's samples (Y4M) with the range expanded as ITU-T H.273 defines it.
#define TREVANIC_GREY_AVIF(bits, range)                                                                                           \
    {"avif-gray-" #bits "-" #range ".avif", "gray.pgm",                                                                           \
     "{m} {src} -depth 16 {out}.png && avifenc -y 400 -d " #bits " -r " #range " --min 5 --max 10 {out}.png {out}", "", 1, 0.5,   \
     "avifdec {out} {y4m}"}
    TREVANIC_GREY_AVIF(8, limited), TREVANIC_GREY_AVIF(8, full), TREVANIC_GREY_AVIF(10, limited),
    TREVANIC_GREY_AVIF(10, full), TREVANIC_GREY_AVIF(12, limited), TREVANIC_GREY_AVIF(12, full),
#undef TREVANIC_GREY_AVIF
    // Matrix coefficients libavif cannot apply (identity, YCgCo in limited range) mean nothing to grey.
    {"avif-gray-identity-matrix.avif", "gray.pgm",
     "{m} {src} {out}.png && avifenc -y 400 -r limited --min 5 --max 10 {out}.png {out}.0 && {t} {out}.0 {out} nclx=2,2,0,0", "", 1, 0.5,
     "avifdec {out} {y4m}"},
    {"avif-gray-ycgco-limited.avif", "gray.pgm",
     "{m} {src} {out}.png && avifenc -y 400 -r limited --min 5 --max 10 {out}.png {out}.0 && {t} {out}.0 {out} nclx=2,2,8,0", "", 1, 0.5,
     "avifdec {out} {y4m}"},

    {"heif-lossy.heic", "photo.ppm", "{m} {src} {out}.png && heif-enc -q 90 {out}.png -o {out}", "", 0, 0, "heif-convert {out} {ref}"},
    {"heif-lossless.heic", "photo.ppm", "{m} {src} {out}.png && heif-enc -L {out}.png -o {out}", "", 0, 0, "heif-convert {out} {ref}"},
    {"heif-alpha.heic", "alpha.png", "heif-enc -q 90 {src} -o {out}", "", 1, 0.5, "heif-convert {out} {ref}"},
    {"heif-10bit.heic", "photo.ppm", "{m} {src} -depth 16 PNG48:{out}.png && heif-enc -b 10 -q 90 {out}.png -o {out}", "", 1, 0.5,
     "heif-convert {out} {ref}"},
    // A collection of two: the primary (the first) is shown; heif-convert writes each, numbered.
    {"heif-collection.heic", "photo.ppm", "{m} {src} {out}.png && {m} {src} -negate {out}.2.png && heif-enc -q 90 {out}.png {out}.2.png -o {out}",
     "", 0, 0, "heif-convert {out} {ref}.png && mv {ref}-1.png {ref}"},
    // Grey HEIC goes the way grey AVIF goes, from its luma. heif-convert 1.15 leaves a limited range as
    // it is; the truth expands it once, as ITU-T H.273 defines it.
    {"heif-gray.heic", "gray.pgm", "{m} {src} {out}.png && heif-enc -q 90 {out}.png -o {out}", "", 0, 0, "heif-convert {out} {ref}"},
    {"heif-gray-10bit.heic", "gray.pgm", "{m} {src} -depth 16 {out}.png && heif-enc -b 10 -q 90 {out}.png -o {out}", "", 1, 0.5,
     "heif-convert {out} {ref}"},
    {"heif-gray-limited.heic", "gray.pgm", "{m} {src} {out}.png && heif-enc -q 90 {out}.png -o {out}.0 && {t} {out}.0 {out} colr=2,2,6,0", "", 1, 0.5,
     "heif-convert {out} {ref}.png && {m} {ref}.png -fx '(u*255-16)/219' {ref}"},
    // Cameras' rotation, mirror and crop, added to heif-enc's file by heif-transform.py.
    {"heif-rotated.heic", "photo.ppm", "{m} {src} {out}.png && heif-enc -q 90 {out}.png -o {out}.0 && {t} {out}.0 {out} irot=1", "", 0, 0,
     "heif-convert {out} {ref}"},
    {"heif-mirrored.heic", "photo.ppm", "{m} {src} {out}.png && heif-enc -q 90 {out}.png -o {out}.0 && {t} {out}.0 {out} imir=1", "", 0, 0,
     "heif-convert {out} {ref}"},
    {"heif-cropped-turned-flipped.heic", "photo.ppm",
     "{m} {src} {out}.png && heif-enc -q 90 {out}.png -o {out}.0 && {t} {out}.0 {out} clap=20,1,14,1,-2,1,-1,1 irot=3 imir=0", "", 0, 0,
     "heif-convert {out} {ref}"},

    {"jxl-lossy.jxl", "photo.ppm", "cjxl -d 1 {src} {out}", "", 12, 2.0, "djxl {out} {ref}"},
    {"jxl-lossless.jxl", "photo.ppm", "cjxl -d 0 {src} {out}", "photo.ppm", 0, 0},
    // ImageMagick's PNGs name a gamma of 1/2.2, which cjxl keeps and a colour-managed decoder honours:
    // these rows leave it out, so that they show alpha and depth, not colour.
    {"jxl-alpha.jxl", "alpha.png", "{m} {src} -define png:exclude-chunk=gAMA,cHRM {out}.png && cjxl -d 0 {out}.png {out}", "", 1, 0.5,
     "djxl {out} {ref}"},
    {"jxl-16bit.jxl", "photo.ppm", "{m} {src} -depth 16 -define png:exclude-chunk=gAMA,cHRM PNG48:{out}.png && cjxl -d 0 {out}.png {out}",
     "photo.ppm", 0, 0},
    {"jxl-gray.jxl", "gray.pgm", "cjxl -d 0 {src} {out}", "gray.pgm", 0, 0},
    {"jxl-animation.jxl", "pal16.ppm", "{m} -delay 10 {src} \\( {src} -negate \\) {out}.gif && cjxl -d 0 {out}.gif {out}", "pal16.ppm", 0, 0},
    // Transparent JPEG XL of the kinds cjxl 0.7 cannot write, made by make-jxl ({j}): alpha deeper than
    // 8 bits, a second layer blended over the first, and every orientation. djxl's PNG writer refuses
    // deep alpha, so its floating-point picture ({npy}) is the truth, composited over black: exactly
    // where the samples are 16 bits, which alpha cut to 8 bits before the composite misses (the deep
    // rows blur the picture at 16 bits, so that its samples use them).
#define TREVANIC_MADE_JXL(name, samples, options, maxDiff, maxMean, minPsnr)                                                    \
    {"jxl-" name ".jxl", "alpha.png", "{m} {src} " samples " -endian MSB rgba:{out}.rgba && {j} {out}.rgba 29 19 {out} " options, \
     "", maxDiff, maxMean, "djxl {out} {ref}.npy && {npy} {ref}.npy {ref}", minPsnr}
#define TREVANIC_EIGHT "-depth 16"
#define TREVANIC_DEEP "-depth 16 -blur 0x0.8"
    TREVANIC_MADE_JXL("alpha-8bit", TREVANIC_EIGHT, "", 1, 0.5, 0),
    TREVANIC_MADE_JXL("alpha-10bit", TREVANIC_DEEP, "bits=10", 0, 0, 70),
    TREVANIC_MADE_JXL("alpha-16bit", TREVANIC_DEEP, "bits=16", 0, 0, 0),
    TREVANIC_MADE_JXL("layers-blended", TREVANIC_EIGHT, "layer", 1, 0.5, 0),
    TREVANIC_MADE_JXL("layers-blended-16bit", TREVANIC_DEEP, "layer bits=16", 0, 0, 70),
#define TREVANIC_JXL_ORIENTED(n) TREVANIC_MADE_JXL("alpha-orientation-" #n, TREVANIC_DEEP, "bits=16 orientation=" #n, 0, 0, 0)
    TREVANIC_JXL_ORIENTED(1), TREVANIC_JXL_ORIENTED(2), TREVANIC_JXL_ORIENTED(3), TREVANIC_JXL_ORIENTED(4),
    TREVANIC_JXL_ORIENTED(5), TREVANIC_JXL_ORIENTED(6), TREVANIC_JXL_ORIENTED(7), TREVANIC_JXL_ORIENTED(8),
#undef TREVANIC_JXL_ORIENTED
#undef TREVANIC_MADE_JXL
#undef TREVANIC_EIGHT
#undef TREVANIC_DEEP
    // A JPEG with EXIF orientation 6, recompressed: libjxl turns it as djxl does.
    {"jxl-orientation.jxl", "photo.ppm", "cjpeg -quality 95 {src} > {out}.jpg && exiftool -q -n -overwrite_original -Orientation=6 {out}.jpg && "
     "cjxl {out}.jpg {out}", "", 0, 0, "djxl {out} {ref}"},

    // Colour: each picture tagged as its encoder or exiftool tags it, against the reference decoder's
    // picture made sRGB by Little CMS ({srgb}: from its own profile, or from the one named where the
    // file only codes its primaries).
    {"colour-heic-display-p3.heic", "photo.ppm",
     "{m} {src} {out}.png && heif-enc -q 90 {out}.png -o {out}.0 && {t} {out}.0 {out} colr=12,13,6,1", "", 0, 0,
     "heif-convert {out} {ref}.png && {srgb} {ref}.png {ref} {p3}", 35},
    {"colour-avif-display-p3.avif", "photo.ppm", "{m} {src} {out}.png && avifenc --cicp 12/13/6 --min 5 --max 10 {out}.png {out}", "", 0, 0,
     "avifdec {out} {ref}.png && {srgb} {ref}.png {ref} {p3}", 35},
    {"colour-jpeg-adobe-rgb.jpg", "photo.ppm", "cjpeg -quality 95 {src} > {out} && exiftool -q -overwrite_original '-icc_profile<={profiles}/AdobeRGB1998.icc' {out}",
     "", 0, 0, "{srgb} {out} {ref}", 35},
    // Red and green exchanged: a picture shown untouched has its channels swapped.
    {"colour-jpeg-swapped-primaries.jpg", "photo.ppm",
     "cjpeg -quality 95 {src} > {out} && exiftool -q -overwrite_original '-icc_profile<={profiles}/SwappedRedAndGreen.icc' {out}", "", 0, 0,
     "{srgb} {out} {ref}", 35},
    {"colour-jpeg-cmyk.jpg", "photo.ppm", "{m} {src} -profile {profiles}/sRGB.icc -profile {cmyk} -quality 95 {out}", "", 0, 0, "{srgb} {out} {ref}", 35},
    {"colour-tiff-adobe-rgb.tif", "photo.ppm", "{m} {src} {out} && exiftool -q -overwrite_original '-icc_profile<={profiles}/AdobeRGB1998.icc' {out}",
     "", 0, 0, "{srgb} {out} {ref}", 35},
    {"colour-tiff-cmyk.tif", "photo.ppm", "{m} {src} -profile {profiles}/sRGB.icc -profile {cmyk} {out}", "", 0, 0, "{srgb} {out} {ref}", 35},
    {"colour-png-iccp.png", "photo.ppm", "{m} {src} PNG24:{out} && exiftool -q -overwrite_original '-icc_profile<={profiles}/AdobeRGB1998.icc' {out}",
     "", 0, 0, "{srgb} {out} {ref}", 35},
    {"colour-png-cicp.png", "photo.ppm", "{m} {src} -define png:exclude-chunk=gAMA,cHRM PNG24:{out}.0 && {cicp} {out}.0 {out} 12,13,0,1", "", 0, 0,
     "{srgb} {out} {ref} {p3}", 35},
    {"colour-webp-iccp.webp", "photo.ppm", "cwebp -quiet -lossless {src} -o {out}.0 && webpmux -set icc {profiles}/AdobeRGB1998.icc {out}.0 -o {out}",
     "", 0, 0, "dwebp -quiet {out} -o {ref}.png && {srgb} {ref}.png {ref} {profiles}/AdobeRGB1998.icc", 35},
    {"colour-jxl-icc.jxl", "photo.ppm",
     "{m} {src} PNG24:{out}.png && exiftool -q -overwrite_original '-icc_profile<={profiles}/AdobeRGB1998.icc' {out}.png && cjxl -d 0 {out}.png {out}",
     "", 0, 0, "djxl {out} {ref}.png && {srgb} {ref}.png {ref}", 35},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

}  // namespace

// Each row is a test of its own, named for its file, so a failing variant stops no other.
class EveryVariant : public testing::TestWithParam<Case> {};

TEST_P(EveryVariant, DecodesToTheSamePixels) {
    const Case& c = GetParam();
    fixtures::ScratchDir scratch;
    const std::string file = scratch.path(c.name);
    const auto fill = [&](const char* text, const std::string& out) {
        std::string command = expand(expand(text, "{m}", fixtures::kMagick), "{t}", TREVANIC_HEIF_TRANSFORM);
        for (const auto& [key, value] : {std::pair<const char*, std::string>{"{srgb}", TREVANIC_TO_SRGB}, {"{cicp}", TREVANIC_PNG_CICP},
                                         {"{npy}", TREVANIC_JXL_NPY}, {"{j}", TREVANIC_MAKE_JXL}, {"{profiles}", TREVANIC_COLORD_PROFILES},
                                         {"{cmyk}", TREVANIC_CMYK_ICC}, {"{p3}", reference("display-p3.icc")}}) {
            command = expand(command, key, value);
        }
        command = expand(expand(command, "{src}", "'" + reference(c.source) + "'"), "{out}", "'" + out + "'");
        command = expand(command, "{y4m}", "'" + scratch.path("reference.y4m") + "'");
        return "(" + expand(command, "{ref}", "'" + scratch.path("reference.png") + "'") + ") >/dev/null";
    };
    ASSERT_TRUE(fixtures::run(fill(c.command, file)));

    const auto code = engine::formatCodeForExtension(engine::fileExtension(file));
    ASSERT_TRUE(code.has_value());
    const imaging::DecodeResult decoded = imaging::decodeImage(file, *code);
    ASSERT_EQ(decoded.code(), imaging::Status::Ok) << decoded.message();

    if (*c.decoder) {
        ASSERT_TRUE(fixtures::run(fill(c.decoder, file)));
    }
    const bool grey = std::string(c.decoder).find("{y4m}") != std::string::npos;
    const imaging::Image want = *c.want ? fixtures::readPnm(reference(c.want))
                                : grey  ? fixtures::readY4mGrey(scratch.path("reference.y4m"))
                                : *c.decoder ? fixtures::magickRead(scratch.path("reference.png"), scratch)
                                             : fixtures::magickRead(file, scratch);
    const fixtures::Difference d = compare(decoded.value(), want);
    if (c.minPsnr > 0) {
        EXPECT_GE(d.psnr, c.minPsnr) << "have " << d.psnr << " dB, want at least " << c.minPsnr;
    } else {
        EXPECT_LE(d.max, c.maxDiff) << "have max difference " << d.max << ", want at most " << c.maxDiff;
        EXPECT_LE(d.mean, c.maxMean) << "have mean difference " << d.mean << ", want at most " << c.maxMean;
    }

    // The bitmap written by streaming must hold exactly what the decoder gave.
    const std::string bitmap = scratch.path("wallpaper.bmp");
    const imaging::Outcome written = imaging::convertToBitmap(file, *code, bitmap);
    ASSERT_TRUE(written.ok()) << written.message();
    const fixtures::Difference back = compare(fixtures::magickRead(bitmap, scratch), decoded.value());
    EXPECT_EQ(back.max, 0) << "the written bitmap reads back differently";
}

INSTANTIATE_TEST_SUITE_P(PixelTruth, EveryVariant, testing::ValuesIn(kCases), [](const auto& row) {
    std::string name = row.param.name;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
});
