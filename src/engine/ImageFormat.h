#pragma once
// Image format codes: the number that picks a decoder, the name messages use for it, and the file
// name extensions that ask for it. Every layer, tool and test reads them from this one table.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The numbers are stored outside the program (the convert fuzz seeds begin with one), so they
/// never change.
enum ImageFormat : int {
    kBmp = 0, kGif = 1, kJpeg = 2, kPng = 3, kIco = 4, kTiff = 5, kTga = 6, kPcx = 7,
    kWebp = 8, kAvif = 9, kHeif = 10, kJxl = 11,
};
inline constexpr int kFormatCount = 12;

struct ImageFormatInfo {
    ImageFormat code;
    const char* name;                            // as messages name it: "JPEG"
    std::array<std::string_view, 2> extensions;  // lower case; an unused place is empty
    const char* alsoCalled = nullptr;            // another name users know it by, said before its own: "HEIC"
};

/// One row per format, in code order.
inline constexpr std::array<ImageFormatInfo, kFormatCount> kImageFormats{{
    {kBmp, "BMP", {"bmp"}},
    {kGif, "GIF", {"gif"}},
    {kJpeg, "JPEG", {"jpg", "jpeg"}},
    {kPng, "PNG", {"png"}},
    {kIco, "ICO", {"ico"}},
    {kTiff, "TIFF", {"tif", "tiff"}},
    {kTga, "TGA", {"tga"}},
    {kPcx, "PCX", {"pcx"}},
    {kWebp, "WebP", {"webp"}},
    {kAvif, "AVIF", {"avif"}},
    {kHeif, "HEIF", {"heic", "heif"}, "HEIC"},
    {kJxl, "JPEG XL", {"jxl"}},
}};

static_assert(
    [] {
        for (int i = 0; i < kFormatCount; ++i) {
            if (kImageFormats[static_cast<std::size_t>(i)].code != i) return false;
        }
        return true;
    }(),
    "kImageFormats is indexed by code");

/// The formats in the order users have always seen them: the first eight as the Insert dialog's "Image
/// Files" lists them, then those read since, in code order.
inline constexpr std::array<ImageFormat, kFormatCount> kFormatsAsUsersKnowThem{
    kJpeg, kBmp, kGif, kPng, kIco, kTiff, kTga, kPcx, kWebp, kAvif, kHeif, kJxl};
/// How many of those the program read from its first version.
inline constexpr std::size_t kFirstFormatCount = 8;

/// "JPEG, BMP, ..., HEIC/HEIF and JPEG XL": every format, in the order users know them.
std::string readableFormats();

/// The characters after the last "." of the whole path, directory part included;
/// empty when the path holds no ".".
std::string fileExtension(std::string_view path);

/// The format code of an extension, compared in lower case with the extensions in kImageFormats;
/// empty for any other extension.
std::optional<int> formatCodeForExtension(std::string_view ext);

/// "JPEG", "PNG", ... for a valid code; "unknown" for any other number.
const char* formatName(int code);

}  // namespace engine
