/*
 * Matches a file's leading bytes against known marks and weighs the result against the format its
 * extension gives. examinePicture opens the file and hands the bytes it could read to decoderFor,
 * which asks formatFromSignature first and falls back on the extension's code for a few formats
 * only. The bytes outrank the name: a PNG signature under a JPEG extension gives kPng as the
 * decoder.
 */
#include "imaging/FormatCode.h"

#include "base/Io.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace imaging {

namespace {

// ISO base media files (HEIF, AVIF) start with a "ftyp" box whose major brand names the kind.
std::optional<int> fromFileTypeBox(std::span<const std::uint8_t> head) {
    // The box's four-byte size comes before "ftyp" and is not looked at; the brand fills bytes 8
    // to 11, hence the minimum of 12.
    if (head.size() < 12 || std::memcmp(head.data() + 4, "ftyp", 4) != 0) return std::nullopt;
    const std::string_view brand(reinterpret_cast<const char*>(head.data() + 8), 4);
    for (const std::string_view avif : {"avif", "avis", "avio", "MA1A", "MA1B"}) {
        if (brand == avif) return kAvif;
    }
    for (const std::string_view heif : {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"}) {
        if (brand == heif) return kHeif;
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> formatFromSignature(std::span<const std::uint8_t> head) {
    struct Signature {
        int code;
        // Given explicitly because some signatures contain zero bytes, where a string length would
        // stop short.
        std::size_t length;
        const char* bytes;
    };
    static constexpr Signature kSignatures[] = {
        {kPng, 8, "\x89PNG\r\n\x1a\n"}, {kJpeg, 3, "\xff\xd8\xff"}, {kGif, 6, "GIF87a"},
        {kGif, 6, "GIF89a"},            {kTiff, 4, "II*\0"},        {kTiff, 4, "MM\0*"},
        {kTiff, 4, "II+\0"},            {kTiff, 4, "MM\0+"},        // BigTIFF
        {kIco, 4, "\0\0\1\0"},          {kBmp, 2, "BM"},
        {kJxl, 2, "\xff\x0a"},           {kJxl, 12, "\0\0\0\x0cJXL \r\n\x87\n"},  // bare codestream, container
    };
    for (const auto& s : kSignatures) {
        if (head.size() >= s.length && std::memcmp(head.data(), s.bytes, s.length) == 0) return s.code;
    }
    // RIFF's size field sits between its two marks.
    if (head.size() >= 12 && std::memcmp(head.data(), "RIFF", 4) == 0 && std::memcmp(head.data() + 8, "WEBP", 4) == 0) {
        return kWebp;
    }
    return fromFileTypeBox(head);
}

std::optional<int> decoderFor(int code, std::span<const std::uint8_t> head) {
    if (const auto named = formatFromSignature(head)) return named;
    // These two pass on the extension alone, whatever the bytes are, even when there are none.
    if (code == kTga || code == kPcx) return code;
    // A brand we do not list may still hold an image libheif or libavif reads; they judge it.
    if ((code == kAvif || code == kHeif) && head.size() >= 8 && std::memcmp(head.data() + 4, "ftyp", 4) == 0) return code;
    return std::nullopt;
}

PictureFile examinePicture(const std::string& path) {
    using Kind = PictureFile::Kind;
    PictureFile file;
    const base::Result<base::Fd> fd = base::openRegularFile(path);
    // Other open failures wait until the name has been judged, so an unreadable file with an
    // unknown extension is UnknownType, not Unreadable.
    if (!fd.ok() && (fd.code() == ENOENT || fd.code() == ENOTDIR)) return file;
    const std::optional<int> named = engine::formatCodeForExtension(engine::fileExtension(path));
    if (!named) {
        file.kind = Kind::UnknownType;
        return file;
    }
    file.named = *named;
    if (!fd.ok()) {
        file.kind = Kind::Unreadable;
        file.problem = fd.code() == EINVAL ? "not a regular file" : std::strerror(fd.code());
        return file;
    }
    // Sixteen bytes cover the longest mark tested, which is 12.
    std::array<std::uint8_t, 16> head{};
    const base::Result<std::size_t> got = base::readAt(fd->get(), head.data(), head.size(), 0, path);
    if (!got.ok()) {
        file.kind = Kind::Unreadable;
        file.problem = std::strerror(got.code());
        return file;
    }
    // Only the bytes really read are passed on. With the zero padding included, a three-byte file
    // 0, 0, 1 would match the four-byte icon signature.
    const std::optional<int> decoder = decoderFor(*named, std::span(head.data(), got.value()));
    file.kind = decoder ? Kind::Picture : Kind::OtherContent;
    file.decoder = decoder.value_or(-1);
    return file;
}

}  // namespace imaging
