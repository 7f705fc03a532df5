// Variants no installed tool writes (top-down and RLE4 bitmaps, OS/2 bitmaps with short palettes,
// icons with PNG entries or an AND mask, TGA at 15/16/32 bits, grey with alpha or stored from the top,
// GIF without a colour table, TIFF colour maps of old writers and L*a*b* encodings), built byte by
// byte from the reference pictures.

#include <gtest/gtest.h>

#include <cstring>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "engine/ImageFormat.h"
#include "imaging/Decode.h"

using imaging::Image;
using Bytes = std::vector<std::uint8_t>;
using fixtures::put16;
using fixtures::put32;

namespace {


const std::uint8_t* px(const Image& img, int x, int y) { return img.row(y) + 3 * x; }

Bytes infoHeader(int width, int height, int bits, std::uint32_t compression, std::uint32_t colours) {
    Bytes h;
    put32(h, 40);
    put32(h, static_cast<std::uint32_t>(width));
    put32(h, static_cast<std::uint32_t>(height));
    put16(h, 1);
    put16(h, static_cast<unsigned>(bits));
    put32(h, compression);
    put32(h, 0);
    put32(h, 2835);
    put32(h, 2835);
    put32(h, colours);
    put32(h, 0);
    return h;
}

Bytes withFileHeader(const Bytes& dib, std::size_t pixelOffsetInDib) {
    Bytes f{'B', 'M'};
    put32(f, static_cast<std::uint32_t>(14 + dib.size()));
    put32(f, 0);
    put32(f, static_cast<std::uint32_t>(14 + pixelOffsetInDib));
    f.insert(f.end(), dib.begin(), dib.end());
    return f;
}

Bytes bmpTopDown(const Image& img) {
    Bytes dib = infoHeader(img.width, -img.height, 24, 0, 0);
    const std::size_t offset = dib.size();
    for (int y = 0; y < img.height; ++y) {
        dib.insert(dib.end(), img.row(y), img.row(y) + img.width * 3);
        while ((dib.size() - offset) % 4) dib.push_back(0);
    }
    return withFileHeader(dib, offset);
}

// Plain 32-bit rows: the fourth byte of each pixel is unused, so junk there must not show.
Bytes bmp32(const Image& img) {
    Bytes dib = infoHeader(img.width, img.height, 32, 0, 0);
    const std::size_t offset = dib.size();
    for (int y = img.height - 1; y >= 0; --y) {
        for (int x = 0; x < img.width; ++x) {
            dib.insert(dib.end(), px(img, x, y), px(img, x, y) + 3);
            dib.push_back(static_cast<std::uint8_t>(x * 9));
        }
    }
    return withFileHeader(dib, offset);
}

// RLE4: each row starts with a literal stretch of five pixels, then runs of two alternating colours.
Bytes bmpRle4(const Image& img) {
    std::map<std::uint32_t, int> index;
    Bytes palette;
    auto colourOf = [](const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16); };
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const auto c = static_cast<std::uint32_t>(colourOf(px(img, x, y)));
            if (index.emplace(c, static_cast<int>(index.size())).second) {
                palette.insert(palette.end(), {px(img, x, y)[0], px(img, x, y)[1], px(img, x, y)[2], 0});
            }
        }
    }
    EXPECT_LE(index.size(), 16u);
    auto at = [&](int x, int y) { return index[static_cast<std::uint32_t>(colourOf(px(img, x, y)))]; };
    Bytes data;
    for (int y = img.height - 1; y >= 0; --y) {
        data.insert(data.end(), {0, 5});
        data.push_back(static_cast<std::uint8_t>(at(0, y) << 4 | at(1, y)));
        data.push_back(static_cast<std::uint8_t>(at(2, y) << 4 | at(3, y)));
        data.push_back(static_cast<std::uint8_t>(at(4, y) << 4));
        data.push_back(0);  // pad to 16 bits
        for (int x = 5; x < img.width; x += 2) {
            const bool pair = x + 1 < img.width;
            data.push_back(pair ? 2 : 1);
            data.push_back(static_cast<std::uint8_t>(at(x, y) << 4 | (pair ? at(x + 1, y) : 0)));
        }
        data.insert(data.end(), {0, 0});
    }
    data.insert(data.end(), {0, 1});
    Bytes dib = infoHeader(img.width, img.height, 4, 2, static_cast<std::uint32_t>(index.size()));
    dib.insert(dib.end(), palette.begin(), palette.end());
    const std::size_t offset = dib.size();
    dib.insert(dib.end(), data.begin(), data.end());
    return withFileHeader(dib, offset);
}

Bytes iconFile(const std::vector<std::pair<Bytes, std::array<int, 3>>>& entries) {  // data, {w, h, bits}
    Bytes f;
    put16(f, 0);
    put16(f, 1);
    put16(f, static_cast<unsigned>(entries.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
    for (const auto& [data, size] : entries) {
        f.push_back(static_cast<std::uint8_t>(size[0]));
        f.push_back(static_cast<std::uint8_t>(size[1]));
        f.push_back(0);
        f.push_back(0);
        put16(f, 1);
        put16(f, static_cast<unsigned>(size[2]));
        put32(f, static_cast<std::uint32_t>(data.size()));
        put32(f, offset);
        offset += static_cast<std::uint32_t>(data.size());
    }
    for (const auto& e : entries) f.insert(f.end(), e.first.begin(), e.first.end());
    return f;
}

bool masked(int x, int y) { return (x + 2 * y) % 3 == 0; }

// A 24-bit icon entry whose AND mask hides every pixel that masked() names.
Bytes iconWithMask(const Image& img) {
    Bytes dib = infoHeader(img.width, img.height * 2, 24, 0, 0);
    for (int y = img.height - 1; y >= 0; --y) {
        const std::size_t start = dib.size();
        dib.insert(dib.end(), img.row(y), img.row(y) + img.width * 3);
        while ((dib.size() - start) % 4) dib.push_back(0);
    }
    for (int y = img.height - 1; y >= 0; --y) {
        Bytes row(((img.width + 31) / 32) * 4, 0);
        for (int x = 0; x < img.width; ++x) {
            if (masked(x, y)) row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
        dib.insert(dib.end(), row.begin(), row.end());
    }
    return iconFile({{dib, {img.width, img.height, 24}}});
}

struct TgaLayout {
    int bits;
    bool topDown;
    bool rle;
};

// True-colour TGA (type 2 or 10) from BGR pixels and, for 32 bits, alpha.
Bytes tga(const Image& img, const Bytes& alpha, TgaLayout s) {
    Bytes f{0, 0, static_cast<std::uint8_t>(s.rle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put16(f, static_cast<unsigned>(img.width));
    put16(f, static_cast<unsigned>(img.height));
    f.push_back(static_cast<std::uint8_t>(s.bits));
    f.push_back(static_cast<std::uint8_t>((s.topDown ? 0x20 : 0) | (s.bits == 32 ? 8 : (s.bits == 16 ? 1 : 0))));
    std::vector<Bytes> pixels;
    for (int i = 0; i < img.height; ++i) {
        const int y = s.topDown ? i : img.height - 1 - i;
        for (int x = 0; x < img.width; ++x) {
            const std::uint8_t* p = px(img, x, y);
            Bytes v;
            if (s.bits == 15 || s.bits == 16) {
                auto five = [](unsigned c) { return (c * 31 + 127) / 255; };
                put16(v, five(p[0]) | five(p[1]) << 5 | five(p[2]) << 10);
            } else {
                v.assign(p, p + 3);
                if (s.bits == 32) v.push_back(alpha[static_cast<std::size_t>(y) * img.width + x]);
            }
            pixels.push_back(v);
        }
    }
    // Packets run across row ends on purpose, as many writers emit them.
    for (std::size_t i = 0; i < pixels.size();) {
        std::size_t n = 1;
        if (!s.rle) {
            f.insert(f.end(), pixels[i].begin(), pixels[i].end());
            ++i;
            continue;
        }
        while (i + n < pixels.size() && n < 128 && pixels[i + n] == pixels[i]) ++n;
        if (n > 1) {
            f.push_back(static_cast<std::uint8_t>(0x80 | (n - 1)));
            f.insert(f.end(), pixels[i].begin(), pixels[i].end());
        } else {
            n = std::min<std::size_t>(7, pixels.size() - i);  // short raw packets: many of them cross rows
            f.push_back(static_cast<std::uint8_t>(n - 1));
            for (std::size_t k = 0; k < n; ++k) f.insert(f.end(), pixels[i + k].begin(), pixels[i + k].end());
        }
        i += n;
    }
    return f;
}


// OS/2 bitmaps list only as many palette entries as the picture uses and do not say how many:
// 1.x ones have a 12-byte header and three bytes an entry; 2.x ones a 16- or 64-byte header (the
// colour count left 0) and four bytes an entry.
Bytes bmpOs2Palette(const Image& img, std::uint32_t headerSize) {
    std::map<std::uint32_t, int> index;
    const std::size_t entry = headerSize == 12 ? 3 : 4;
    Bytes palette;
    auto colourOf = [](const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)); };
    Bytes rows;
    for (int y = img.height - 1; y >= 0; --y) {
        const std::size_t start = rows.size();
        for (int x = 0; x < img.width; ++x) {
            const std::uint8_t* p = px(img, x, y);
            const auto [it, added] = index.emplace(colourOf(p), static_cast<int>(index.size()));
            if (added) {
                palette.insert(palette.end(), p, p + 3);
                if (entry == 4) palette.push_back(0);
            }
            rows.push_back(static_cast<std::uint8_t>(it->second));
        }
        while ((rows.size() - start) % 4) rows.push_back(0);
    }
    EXPECT_LT(index.size(), 256u);
    Bytes header;
    put32(header, headerSize);
    if (headerSize == 12) {
        put16(header, static_cast<unsigned>(img.width));
        put16(header, static_cast<unsigned>(img.height));
    } else {
        put32(header, static_cast<std::uint32_t>(img.width));
        put32(header, static_cast<std::uint32_t>(img.height));
    }
    put16(header, 1);
    put16(header, 8);
    header.resize(headerSize, 0);  // no compression, colour count 0, and OS/2's own fields unset
    Bytes f{'B', 'M'};
    put32(f, static_cast<std::uint32_t>(14 + header.size() + palette.size() + rows.size()));
    put32(f, 0);
    put32(f, static_cast<std::uint32_t>(14 + header.size() + palette.size()));
    f.insert(f.end(), header.begin(), header.end());
    f.insert(f.end(), palette.begin(), palette.end());
    f.insert(f.end(), rows.begin(), rows.end());
    return f;
}

// Grey TGA at 16 bits: grey, then opacity; raw (type 3) or run-length (11) with one-pixel raw packets.
Bytes tgaGreyAlpha(const Image& grey, const Bytes& alpha, bool rle, bool topDown) {
    Bytes f{0, 0, static_cast<std::uint8_t>(rle ? 11 : 3), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put16(f, static_cast<unsigned>(grey.width));
    put16(f, static_cast<unsigned>(grey.height));
    f.push_back(16);
    f.push_back(static_cast<std::uint8_t>((topDown ? 0x20 : 0) | 8));
    for (int i = 0; i < grey.height; ++i) {
        const int y = topDown ? i : grey.height - 1 - i;
        for (int x = 0; x < grey.width; ++x) {
            if (rle) f.push_back(0);
            f.push_back(px(grey, x, y)[0]);
            f.push_back(alpha[static_cast<std::size_t>(y) * grey.width + x]);
        }
    }
    return f;
}

// A GIF of one frame with no colour table anywhere; the screen descriptor's size field is `bits` - 1.
// The LZW data is plain literals with a clear code often enough that the code width never grows.
Bytes gifWithoutColourTable(const Image& img, int bits, int codeSize) {
    Bytes g{'G', 'I', 'F', '8', '9', 'a'};
    put16(g, static_cast<unsigned>(img.width));
    put16(g, static_cast<unsigned>(img.height));
    g.insert(g.end(), {static_cast<std::uint8_t>(bits - 1), 0, 0, 0x2C, 0, 0, 0, 0});
    put16(g, static_cast<unsigned>(img.width));
    put16(g, static_cast<unsigned>(img.height));
    g.push_back(0);
    g.push_back(static_cast<std::uint8_t>(codeSize));
    const unsigned clear = 1u << codeSize, width = static_cast<unsigned>(codeSize) + 1;
    Bytes data;
    std::uint32_t acc = 0;
    unsigned held = 0;
    auto emit = [&](unsigned code) {
        acc |= code << held;
        for (held += width; held >= 8; held -= 8, acc >>= 8) data.push_back(static_cast<std::uint8_t>(acc));
    };
    const unsigned levels = (1u << bits) - 1;
    unsigned run = 0;
    emit(clear);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            if (run == clear - 2) {
                emit(clear);
                run = 0;
            }
            emit((px(img, x, y)[0] * levels + 127) / 255);
            ++run;
        }
    }
    emit(clear + 1);
    if (held) data.push_back(static_cast<std::uint8_t>(acc));
    for (std::size_t i = 0; i < data.size(); i += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - i);
        g.push_back(static_cast<std::uint8_t>(n));
        g.insert(g.end(), data.begin() + static_cast<long>(i), data.begin() + static_cast<long>(i + n));
    }
    g.insert(g.end(), {0, 0x3B});
    return g;
}

// A 4-bit palette TIFF whose colour map holds 8-bit values shifted up a byte, as old writers made them.
Bytes tiffShiftedColourMap(const Image& img) {
    std::map<std::uint32_t, unsigned> index;
    std::vector<std::uint32_t> map(48, 0);
    Bytes pixels;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const std::uint8_t* p = px(img, x, y);
            const auto [it, added] = index.emplace(static_cast<std::uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)),
                                                   static_cast<unsigned>(index.size()));
            if (added && it->second < 16) {
                map[it->second] = p[2] << 8u;
                map[16 + it->second] = p[1] << 8u;
                map[32 + it->second] = p[0] << 8u;
            }
            if (x % 2 == 0) pixels.push_back(static_cast<std::uint8_t>(it->second << 4));
            else pixels.back() |= static_cast<std::uint8_t>(it->second);
        }
    }
    EXPECT_LE(index.size(), 16u);
    return fixtures::tiffFile(img.width, img.height, {{258, 3, {4}}, {259, 3, {1}}, {262, 3, {3}}, {277, 3, {1}}, {320, 3, map}},
                              pixels);
}

// Grey as 32-bit samples of the kind other readers take: two's complement integers spread over their
// whole range (SampleFormat 2), or floats from 0 to 1 in a file that leaves out its Photometric field.
Bytes tiffGrey32(const Image& img, bool isFloat) {
    Bytes pixels;
    for (std::size_t i = 0; i < img.bgr.size(); i += 3) {
        std::uint32_t v = img.bgr[i] * 0x01010101u ^ 0x80000000u;
        if (isFloat) {
            const float f = static_cast<float>(img.bgr[i]) / 255.0f;
            std::memcpy(&v, &f, 4);
        }
        put32(pixels, v);
    }
    std::vector<fixtures::TiffField> fields{{258, 3, {32}}, {259, 3, {1}}, {277, 3, {1}}, {339, 3, {isFloat ? 3u : 2u}}};
    if (!isFloat) fields.push_back({262, 3, {1}});
    return fixtures::tiffFile(img.width, img.height, fields, pixels);
}

}  // namespace

TEST(PixelTruth, HandMadeVariantsDecodeToTheSamePixels) {
    fixtures::ScratchDir scratch;
    const Image photo = fixtures::readPnm(fixtures::reference("photo.ppm"));
    const Image pal16 = fixtures::readPnm(fixtures::reference("pal16.ppm"));
    const Image levels32 = fixtures::readPnm(fixtures::reference("levels32.ppm"));
    const Image pal200 = fixtures::readPnm(fixtures::reference("pal200.ppm"));
    const Image gray = fixtures::readPnm(fixtures::reference("gray.pgm"));
    const Image gray16 = fixtures::readPnm(fixtures::reference("gray16.pgm"));
    const Image mono = fixtures::readPnm(fixtures::reference("mono.pgm"));
    const fixtures::Rgba rgba = fixtures::magickReadRgba(fixtures::reference("alpha.png"), scratch);
    ASSERT_EQ(rgba.width, photo.width);
    // The alpha picture split into its colour, its opacity, and the colour over black.
    Image alphaColour{rgba.width, rgba.height, {}};
    Image alphaOverBlack{rgba.width, rgba.height, {}};
    Bytes opacity;
    for (std::size_t i = 0; i + 3 < rgba.rgba.size(); i += 4) {
        const unsigned a = rgba.rgba[i + 3];
        opacity.push_back(static_cast<std::uint8_t>(a));
        for (int c = 2; c >= 0; --c) {
            alphaColour.bgr.push_back(rgba.rgba[i + static_cast<std::size_t>(c)]);
            alphaOverBlack.bgr.push_back(static_cast<std::uint8_t>((rgba.rgba[i + static_cast<std::size_t>(c)] * a + 127) / 255));
        }
    }
    Image grayOverBlack = gray;
    for (std::size_t i = 0; i < gray.bgr.size(); ++i) {
        grayOverBlack.bgr[i] = static_cast<std::uint8_t>((gray.bgr[i] * opacity[i / 3] + 127) / 255);
    }
    Image photoMasked = photo;
    for (int y = 0; y < photo.height; ++y) {
        for (int x = 0; x < photo.width; ++x) {
            if (masked(x, y)) std::fill_n(photoMasked.bgr.begin() + (static_cast<long>(y) * photo.width + x) * 3, 3, 0);
        }
    }
    const std::string pngPath = scratch.path("photo.png");
    const std::string dotPath = scratch.path("dot.png");
    ASSERT_TRUE(fixtures::run(std::string(fixtures::kMagick) + " '" + fixtures::reference("photo.ppm") + "' PNG24:'" + pngPath + "'"));
    ASSERT_TRUE(fixtures::run(std::string(fixtures::kMagick) + " -size 1x1 xc:red PNG24:'" + dotPath + "'"));
    // The old-style colour map again, in tiles as libtiff's copier lays them out.
    const std::string stripMap = scratch.path("map.tif"), tiledMap = scratch.path("map-tiled.tif");
    fixtures::writeFile(stripMap, tiffShiftedColourMap(pal16));
    ASSERT_TRUE(fixtures::run("tiffcp -t -w 16 -l 16 '" + stripMap + "' '" + tiledMap + "'"));

    struct Case {
        const char* name;
        int code;
        Bytes file;
        const Image& want;
    };
    const Case cases[] = {
        {"bmp top-down", engine::kBmp, bmpTopDown(photo), photo},
        {"bmp 32-bit without bit fields", engine::kBmp, bmp32(photo), photo},
        {"bmp rle4 with literal stretches", engine::kBmp, bmpRle4(pal16), pal16},
        {"ico picks its largest entry, a png", engine::kIco,
         iconFile({{fixtures::readFile(dotPath), {1, 1, 32}}, {fixtures::readFile(pngPath), {29, 19, 32}}}), photo},
        {"ico and-mask hides pixels", engine::kIco, iconWithMask(photo), photoMasked},
        {"tga 24 top-down rle", engine::kTga, tga(photo, opacity, {24, true, true}), photo},
        {"tga 32 alpha bottom-up", engine::kTga, tga(alphaColour, opacity, {32, false, false}), alphaOverBlack},
        {"tga 32 alpha top-down rle", engine::kTga, tga(alphaColour, opacity, {32, true, true}), alphaOverBlack},
        {"tga 16", engine::kTga, tga(levels32, opacity, {16, false, false}), levels32},
        {"tga 15 top-down rle", engine::kTga, tga(levels32, opacity, {15, true, true}), levels32},
        {"bmp os/2 1.x with a 200-colour palette", engine::kBmp, bmpOs2Palette(pal200, 12), pal200},
        {"bmp os/2 2.x, 16-byte header, with a 16-colour palette", engine::kBmp, bmpOs2Palette(pal16, 16), pal16},
        {"bmp os/2 2.x, 64-byte header, with a 200-colour palette", engine::kBmp, bmpOs2Palette(pal200, 64), pal200},
        {"tga 16-bit grey with alpha", engine::kTga, tgaGreyAlpha(gray, opacity, false, false), grayOverBlack},
        {"tga 16-bit grey with alpha top-down rle", engine::kTga, tgaGreyAlpha(gray, opacity, true, true), grayOverBlack},
        // Browsers show a grey ramp as long as the screen descriptor's size field says: 16 greys, or black and white.
        {"gif without colour table, 16 greys", engine::kGif, gifWithoutColourTable(gray16, 4, 4), gray16},
        {"gif without colour table, 1 bit", engine::kGif, gifWithoutColourTable(mono, 1, 2), mono},
        {"tiff colour map of 8-bit values shifted up a byte", engine::kTiff, tiffShiftedColourMap(pal16), pal16},
        {"tiff colour map of 8-bit values shifted up a byte, in tiles", engine::kTiff, fixtures::readFile(tiledMap), pal16},
        {"tiff 32-bit signed grey", engine::kTiff, tiffGrey32(gray, false), gray},
        {"tiff 32-bit float grey without a photometric field", engine::kTiff, tiffGrey32(gray, true), gray},
    };
    // One row; an ASSERT ends only that row, and the loop goes on to the next.
    const auto check = [](const Case& c) {
        const imaging::DecodeResult r = imaging::decodeImageBytes(c.file, c.code);
        ASSERT_EQ(r.code(), imaging::Status::Ok) << r.message();
        const fixtures::Difference d = fixtures::compare(r.value(), c.want);
        EXPECT_EQ(d.max, 0) << "have max difference " << d.max << ", want 0";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        check(c);
    }
}

// The same L*a*b* colours in the three encodings TIFF knows must give the same pixels; the grid's a*
// and b* are ones every encoding stores exactly. ImageMagick is no yardstick for the grid: its own Lab
// arithmetic strays up to 12 levels from the exact conversion in saturated colours at the gamut's edge
// (the photo rows of the pixel truth table hold the CIE encoding to it). White must come out white,
// and red red.
TEST(PixelTruth, LabTiffEncodingsGiveTheSameColours) {
    const int as[] = {-85, -45, -5, 35, 75};
    const int bs[] = {-75, -35, 5, 45, 85, 125};
    Bytes cie, icc, itu, ituDecoded;
    auto add = [](Bytes& to, int l, int a, int b) {
        to.insert(to.end(), {static_cast<std::uint8_t>(l), static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)});
    };
    for (int a : as) {
        for (int b : bs) {
            for (int x = 0; x < 16; ++x) {
                add(cie, x * 17, a, b);  // signed
                add(icc, x * 17, a + 128, b + 128);
                add(itu, x * 17, (a + 85) * 3 / 2, (b + 75) * 51 / 40);  // a* -85..85 and b* -75..125 over 0..255
                add(ituDecoded, x * 17, a + 100, b + 128);  // a* -100..155 and b* -128..127, as its Decode field says
            }
        }
    }
    const int height = static_cast<int>(std::size(as) * std::size(bs));
    auto lab = [](unsigned photometric, const Bytes& pixels, int width, int rows, std::vector<fixtures::TiffField> more = {}) {
        more.insert(more.end(), {{258, 3, {8, 8, 8}}, {259, 3, {1}}, {262, 3, {photometric}}, {277, 3, {3}}});
        return fixtures::tiffFile(width, rows, more, pixels);
    };
    // Decode: the L*, a* and b* of the lowest and highest sample, as six signed rationals.
    const auto minus = [](int v) { return static_cast<std::uint32_t>(v); };
    const fixtures::TiffField decode{433, 10, {0, 1, 100, 1, minus(-100), 1, 155, 1, minus(-128), 1, 127, 1}};
    const fixtures::TiffField decodeTooShort{433, 10, {0, 1, 100, 1, minus(-100), 1, 155, 1}};
    const imaging::DecodeResult reference = imaging::decodeImageBytes(lab(8, cie, 16, height), engine::kTiff);
    ASSERT_EQ(reference.code(), imaging::Status::Ok) << reference.message();

    struct Case {
        const char* name;
        Bytes file;
        Bytes want;  // empty: the CIE grid's pixels
        int maxDiff;
    };
    const Case cases[] = {
        {"ICC grid, a* and b* from 128", lab(9, icc, 16, height), {}, 0},
        {"ITU grid with its default ranges", lab(10, itu, 16, height), {}, 0},
        {"ITU grid with the ranges of its Decode field", lab(10, ituDecoded, 16, height, {decode}), {}, 0},
        {"ITU grid with a Decode field of four values keeps the defaults", lab(10, itu, 16, height, {decodeTooShort}), {}, 0},
        {"CIE white", lab(8, {255, 0, 0}, 1, 1), {255, 255, 255}, 0},
        {"ICC white", lab(9, {255, 128, 128}, 1, 1), {255, 255, 255}, 0},
        {"ITU white", lab(10, {255, 128, 96}, 1, 1), {255, 255, 255}, 1},  // a* and b* 0.33 and 0.39 off zero
        // sRGB red is L* 53.24, a* 80.09, b* 67.20: in 8 bits 136, 80, 67, two steps off in green.
        {"CIE red", lab(8, {136, 80, 67}, 1, 1), {0, 0, 255}, 2},
    };
    const auto check = [&](const Case& c) {
        const imaging::DecodeResult r = imaging::decodeImageBytes(c.file, engine::kTiff);
        ASSERT_EQ(r.code(), imaging::Status::Ok) << r.message();
        const Image want = c.want.empty() ? reference.value() : Image{1, 1, c.want};
        const fixtures::Difference d = fixtures::compare(r.value(), want);
        EXPECT_LE(d.max, c.maxDiff) << "have max difference " << d.max << ", want at most " << c.maxDiff;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        check(c);
    }
}
