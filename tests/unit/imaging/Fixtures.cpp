/*
 * Makes the inputs and the yardsticks for the decoder tests: it runs command-line tools through
 * the shell, builds TIFF and EXIF bytes by hand, reads PNM, Y4M and raw RGBA into memory, and
 * measures how far two pictures differ. A tool's picture travels through a file in a scratch
 * folder, which a reader then turns into the BGR image that compare() takes. The reference
 * pictures share one folder, filled on the first call of references(). Most failures throw
 * std::runtime_error, but run() returns false, and readFile() and listDir() give back an empty
 * list.
 */
#include "Fixtures.h"

#include <dirent.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace fixtures {

const char* const kMagick = TREVANIC_MAGICK;

ScratchDir::ScratchDir() {
    // mkdtemp overwrites the six X's in place with a unique ending, so this has to be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/trevanic-test-XXXXXX";
    if (!::mkdtemp(pattern)) throw std::runtime_error("cannot make a scratch folder");
    dir_ = pattern;
}

// The class cannot be copied, so one object owns the folder and removes it once. A failed removal
// is only printed by run(), as nothing here looks at its result.
ScratchDir::~ScratchDir() { run("rm -rf '" + dir_ + "'"); }

std::string expand(std::string text, const std::string& key, const std::string& value) {
    // The search resumes behind the inserted value, so a value that contains the key is not
    // expanded again. With "{out}.png" and the value '/tmp/a', quotes included, it goes on at
    // position 8. The key must not be empty: it would match at every position and the loop would
    // never end.
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
        text.replace(at, key.size(), value);
    }
    return text;
}

bool run(const std::string& command) {
    // On POSIX this is a wait status, not the bare exit code: a command that exits with 1 is
    // reported as 256.
    const int status = std::system(command.c_str());
    if (status != 0) std::fprintf(stderr, "command failed (%d): %s\n", status, command.c_str());
    return status == 0;
}

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // These iterators take raw bytes and skip no whitespace. A file that cannot be opened gives an
    // empty vector, not an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Also catches a file that could not be opened, because writing to a failed stream leaves it
    // failed.
    if (!out) throw std::runtime_error("cannot write " + path);
}

// Lays the file out as an 8-byte header, the pixels, the directory, then the values too long for
// their entries. Callers must leave out tags 256, 257, 273, 278 and 279, which are added here and
// would otherwise appear twice.
std::vector<std::uint8_t> tiffFile(int width, int height, std::vector<TiffField> fields,
                                   const std::vector<std::uint8_t>& pixels) {
    const auto pixelStart = static_cast<std::uint32_t>(8);
    fields.push_back({256, 4, {static_cast<std::uint32_t>(width)}});
    fields.push_back({257, 4, {static_cast<std::uint32_t>(height)}});
    fields.push_back({273, 4, {pixelStart}});
    // Rows per strip equal to the height makes the whole picture one strip, matching the single
    // offset and byte count.
    fields.push_back({278, 4, {static_cast<std::uint32_t>(height)}});
    fields.push_back({279, 4, {static_cast<std::uint32_t>(pixels.size())}});
    // TIFF wants directory entries in ascending tag order; callers may pass them in any order.
    std::sort(fields.begin(), fields.end(), [](const TiffField& a, const TiffField& b) { return a.tag < b.tag; });
    std::vector<std::uint8_t> t{'I', 'I', 42, 0};
    // The directory must start at an even offset, so an odd pixel count gets one byte of padding:
    // 5 bytes of pixels put it at 8 + 5 + 1 = 14. The resize below writes that byte.
    const auto ifd = static_cast<std::uint32_t>(pixelStart + pixels.size() + (pixels.size() & 1));
    put32(t, ifd);
    t.insert(t.end(), pixels.begin(), pixels.end());
    t.resize(ifd, 0);
    // Values that do not fit in the entry follow the directory.
    std::uint32_t spill = ifd + 2 + 12 * static_cast<std::uint32_t>(fields.size()) + 4;
    // Collects the long values while the directory is written; spill is the offset where they will
    // land. A directory at 14 with 10 fields gives 14 + 2 + 120 + 4 = 140.
    std::vector<std::uint8_t> extra;
    put16(t, static_cast<unsigned>(fields.size()));
    for (const auto& f : fields) {
        std::vector<std::uint8_t> data;
        // Type 3 takes two bytes a value and every other type four, so byte and ASCII fields
        // cannot be built this way.
        for (std::uint32_t v : f.values) f.type == 3 ? put16(data, v) : put32(data, v);
        put16(t, f.tag);
        put16(t, f.type);
        const bool rational = f.type == 5 || f.type == 10;  // two values each
        // The count is in rationals, not numbers: 12 values, as in a Decode field, are written as
        // 6.
        put32(t, static_cast<std::uint32_t>(rational ? f.values.size() / 2 : f.values.size()));
        if (data.size() <= 4) {
            // Short values sit at the front of the four-byte slot with zeros behind: a single
            // SHORT 4 becomes 04 00 00 00. Three SHORTs need 6 bytes and go to the spill area.
            data.resize(4, 0);
            t.insert(t.end(), data.begin(), data.end());
        } else {
            put32(t, spill + static_cast<std::uint32_t>(extra.size()));
            extra.insert(extra.end(), data.begin(), data.end());
        }
    }
    put32(t, 0);
    t.insert(t.end(), extra.begin(), extra.end());
    return t;
}

namespace {

// Writes the low `bytes` bytes of v, at most 4: 42 in two bytes is 00 2A big-endian and 2A 00
// little-endian.
void putOrdered(std::vector<std::uint8_t>& b, std::uint32_t v, int bytes, bool big) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> 8 * (big ? bytes - 1 - i : i)));
}

}  // namespace

std::vector<std::uint8_t> exifPayload(bool big, const std::vector<ExifField>& fields, std::uint32_t ifd) {
    std::vector<std::uint8_t> p{'E', 'x', 'i', 'f', 0, 0, static_cast<std::uint8_t>(big ? 'M' : 'I'),
                                static_cast<std::uint8_t>(big ? 'M' : 'I')};
    putOrdered(p, 42, 2, big);
    // Only the pointer in the header follows ifd; the directory itself is written right here, at
    // offset 8 from the byte order mark. Any value but 8 therefore makes a header that points
    // elsewhere.
    putOrdered(p, ifd, 4, big);
    putOrdered(p, static_cast<std::uint32_t>(fields.size()), 2, big);
    for (const auto& f : fields) {
        putOrdered(p, f.tag, 2, big);
        putOrdered(p, f.type, 2, big);
        putOrdered(p, f.count, 4, big);
        // A SHORT fills the first two bytes of the slot in either byte order, then two zeros.
        // Orientation 6 is 00 06 00 00 big-endian; written as a four-byte number it would be 00 00
        // 00 06 and read back as 0.
        putOrdered(p, f.value, f.type == 3 ? 2 : 4, big);
        if (f.type == 3) putOrdered(p, 0, 2, big);
    }
    putOrdered(p, 0, 4, big);  // no next directory
    return p;
}

std::vector<std::uint8_t> withApp1(const std::vector<std::uint8_t>& jpeg, const std::vector<std::uint8_t>& payload) {
    // The segment length counts its own two bytes but not the marker: a payload with one EXIF
    // field is 32 bytes, so 00 22 is written. The field holds 16 bits, which limits a payload to
    // 65533 bytes.
    const std::size_t length = payload.size() + 2;
    std::vector<std::uint8_t> out{jpeg[0], jpeg[1], 0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8),
                                  static_cast<std::uint8_t>(length)};
    out.insert(out.end(), payload.begin(), payload.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

std::vector<std::string> listDir(const std::string& dir) {
    std::vector<std::string> names;
    // A folder that cannot be opened gives no names. The order is whatever readdir returns, so
    // callers that need a fixed one must sort.
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(d);
    }
    return names;
}

namespace {

// Reads the header fields of a PNM/PAM: magic, then whitespace-separated numbers (comments skipped).
std::istringstream& skipSpace(std::istringstream& in) {
    // A comment is dropped up to its line end, then the loop looks for more space or another
    // comment. At the end of the input peek() gives EOF, which is neither, and the loop stops.
    while (in && (std::isspace(in.peek()) || in.peek() == '#')) {
        if (in.get() == '#') {
            std::string line;
            std::getline(in, line);
        }
    }
    return in;
}

}  // namespace

imaging::Image readPnm(const std::string& path) {
    const auto bytes = readFile(path);
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string magic;
    in >> magic;
    int w = 0, h = 0, maxval = 0;
    skipSpace(in) >> w;
    skipSpace(in) >> h;
    skipSpace(in) >> maxval;
    // Exactly one whitespace byte separates maxval from the samples. Skipping more would swallow
    // pixels whose value happens to be that of a space or newline.
    in.get();
    // A number that could not be read leaves zero behind, so a broken header ends up here too.
    if ((magic != "P6" && magic != "P5") || maxval != 255 || w <= 0 || h <= 0) {
        throw std::runtime_error("not an 8-bit binary PNM: " + path);
    }
    const int channels = magic == "P6" ? 3 : 1;
    const auto start = static_cast<std::size_t>(in.tellg());
    if (bytes.size() < start + static_cast<std::size_t>(w) * h * channels) throw std::runtime_error("short PNM: " + path);
    imaging::Image image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 3)};
    for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) {
        // The file stores RGB and the image BGR, so the channels are swapped; a grey sample is
        // copied into all three.
        const std::uint8_t* p = &bytes[start + i * channels];
        image.bgr[i * 3] = p[channels == 3 ? 2 : 0];
        image.bgr[i * 3 + 1] = p[channels == 3 ? 1 : 0];
        image.bgr[i * 3 + 2] = p[0];
    }
    return image;
}

// Reads the luma samples of the first frame and ignores whatever follows them.
imaging::Image readY4mGrey(const std::string& path) {
    const auto bytes = readFile(path);
    const std::string text(bytes.begin(), bytes.end());
    const auto headerEnd = text.find('\n');
    const auto frame = text.find("FRAME\n");
    if (text.rfind("YUV4MPEG2 ", 0) != 0 || headerEnd == std::string::npos || frame == std::string::npos) {
        throw std::runtime_error("not a Y4M file: " + path);
    }
    std::istringstream header(text.substr(10, headerEnd - 10));
    int w = 0, h = 0, bits = 8;
    bool limited = false;
    for (std::string field; header >> field;) {
        if (field[0] == 'W') w = std::stoi(field.substr(1));
        if (field[0] == 'H') h = std::stoi(field.substr(1));
        // "Cmono" alone means 8 bits, while "Cmono10" carries its depth after the fifth character.
        if (field.rfind("Cmono", 0) == 0) bits = field.size() > 5 ? std::stoi(field.substr(5)) : 8;
        if (field == "XCOLORRANGE=LIMITED") limited = true;
    }
    const std::size_t sampleBytes = bits > 8 ? 2 : 1;
    const std::size_t start = frame + 6;
    if (w <= 0 || h <= 0 || bytes.size() < start + static_cast<std::size_t>(w) * h * sampleBytes) {
        throw std::runtime_error("short Y4M: " + path);
    }
    const double scale = std::ldexp(1.0, bits - 8);
    // Limited range at 10 bits has scale 4, so black is 64 and the span 876, with white at 940.
    // Full range at 10 bits runs from 0 to 1023.
    const double black = limited ? 16 * scale : 0, span = limited ? 219 * scale : std::ldexp(1.0, bits) - 1;
    imaging::Image image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 3)};
    for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) {
        const std::uint8_t* p = &bytes[start + i * sampleBytes];
        // Samples deeper than 8 bits take two bytes, low byte first.
        const int y = sampleBytes == 2 ? p[0] | p[1] << 8 : p[0];
        // Limited-range samples may lie below black or above white, and are cut to the ends. At 10
        // bits, 502 gives (502 - 64) / 876 = 0.5, which rounds to 128.
        const double v = std::clamp((y - black) / span, 0.0, 1.0);
        std::fill_n(&image.bgr[i * 3], 3, static_cast<std::uint8_t>(std::lround(v * 255)));
    }
    return image;
}

imaging::Image magickRead(const std::string& path, const ScratchDir& scratch) {
    const std::string out = scratch.path("magick-read.ppm");
    // [0] takes only the first picture of a file with several. The output name is fixed, so each
    // call with the same scratch folder overwrites the last result.
    if (!run(std::string(kMagick) + " '" + path + "[0]' -background black -alpha remove -alpha off -depth 8 ppm:'" + out + "'")) {
        throw std::runtime_error("ImageMagick cannot read " + path);
    }
    return readPnm(out);
}

Rgba magickReadRgba(const std::string& path, const ScratchDir& scratch) {
    const std::string out = scratch.path("magick-read.rgba");
    if (!run(std::string(kMagick) + " '" + path + "' -alpha on -depth 8 rgba:'" + out + "'")) {
        throw std::runtime_error("ImageMagick cannot read " + path);
    }
    // Raw RGBA has no header, so the size is asked for in a second command and read back from a
    // text file.
    const std::string size = scratch.path("magick-size.txt");
    run(std::string(kMagick) + " '" + path + "' -format '%w %h' info: > '" + size + "'");
    Rgba rgba;
    std::ifstream(size) >> rgba.width >> rgba.height;
    rgba.rgba = readFile(out);
    return rgba;
}

Difference compare(const imaging::Image& have, const imaging::Image& want) {
    // An empty expected picture counts as a mismatch, so two failed readings cannot pass as equal.
    if (have.width != want.width || have.height != want.height || have.bgr.size() != want.bgr.size() || want.bgr.empty()) {
        return {255, 255};
    }
    Difference d;
    double sum = 0, squares = 0;
    for (std::size_t i = 0; i < have.bgr.size(); ++i) {
        const int diff = std::abs(int{have.bgr[i]} - int{want.bgr[i]});
        d.max = std::max(d.max, diff);
        sum += diff;
        squares += diff * diff;
    }
    const auto n = static_cast<double>(have.bgr.size());
    d.mean = sum / n;
    // Equal pictures would divide by zero here. If every channel is off by 1, the mean square is 1
    // and the result about 48.1 dB.
    d.psnr = squares == 0 ? std::numeric_limits<double>::infinity() : 10 * std::log10(255.0 * 255.0 / (squares / n));
    return d;
}

const ScratchDir& references() {
    static const ScratchDir dir;  // lives for the whole run and is removed at its end
    // The initialiser of a local static runs once, on the first call, and needs dir to be declared
    // before it. If it throws, made stays uninitialised and the next call tries again in the same
    // folder.
    static const bool made = [](const ScratchDir* d) {
        const std::string m = kMagick;
        const std::string photo = d->path("photo.ppm");
        // The chain stops at the first command that fails, and its order matters: photo.ppm comes
        // first because most others are made from it, and gray.pgm must exist before gray4 and
        // gray16.
        const bool ok =
            run(m + " -size 29x19 gradient:'#f03010'-'#1040d0' -swirl 150 -depth 8 '" + photo + "'") &&
            run(m + " '" + photo + "' -colorspace Gray -depth 8 pgm:'" + d->path("gray.pgm") + "'") &&
            run(m + " '" + photo + "' -dither None -colors 16 -depth 8 '" + d->path("pal16.ppm") + "'") &&
            run(m + " '" + photo + "' -dither None -colors 200 -depth 8 '" + d->path("pal200.ppm") + "'") &&
            run(m + " '" + photo + "' -colorspace Gray -threshold 50% -depth 8 pgm:'" + d->path("mono.pgm") + "'") &&
            run(m + " '" + d->path("gray.pgm") + "' -posterize 4 -depth 8 pgm:'" + d->path("gray4.pgm") + "'") &&
            run(m + " '" + d->path("gray.pgm") + "' -posterize 16 -depth 8 pgm:'" + d->path("gray16.pgm") + "'") &&
            // Detail in the luma, colour changing slowly: chroma upsampled either way gives the same picture.
            run(m + " -seed 5 -size 41x29 plasma:red-blue -colorspace Gray \\( -size 41x29 gradient:'#ff8040'-'#4080ff' -rotate 90 "
                    "-resize 41x29! \\) -compose Multiply -composite -depth 8 '" + d->path("tinted.ppm") + "'") &&
            // Display P3 as libjxl describes it: the profile for the pictures whose files only name it.
            run("cjxl -d 0 -x color_space=RGB_D65_DCI_Rel_SRG '" + photo + "' '" + d->path("p3.jxl") + "' 2>/dev/null && djxl '" +
                d->path("p3.jxl") + "' '" + d->path("p3.png") + "' >/dev/null 2>&1 && exiftool -b -icc_profile '" + d->path("p3.png") +
                "' > '" + d->path("display-p3.icc") + "' && test -s '" + d->path("display-p3.icc") + "'") &&
            run("pamdepth 31 '" + photo + "' | pamdepth 255 > '" + d->path("levels32.ppm") + "'") &&
            run(m + " '" + photo + "' \\( -size 29x19 gradient:white-black -rotate 90 -resize 29x19! \\) -alpha off "
                    "-compose CopyOpacity -composite -depth 8 PNG32:'" + d->path("alpha.png") + "'");
        if (!ok) throw std::runtime_error("cannot make the reference pictures");
        return true;
    }(&dir);
    (void)made;
    return dir;
}

// The first call makes the whole set. The name is not checked, so a misspelt one shows up only
// when the file is read.
std::string reference(const std::string& name) { return references().path(name); }

}  // namespace fixtures
