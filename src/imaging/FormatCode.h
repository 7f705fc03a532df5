#pragma once
// Which decoder a file's first bytes ask for. The format codes are the engine's.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/ImageFormat.h"

namespace imaging {

using enum engine::ImageFormat;
using engine::formatName;
using engine::kFormatCount;

/// The format that a file's first bytes identify beyond doubt, if any. TGA has no signature and
/// PCX's is one byte, so neither is ever named here.
std::optional<int> formatFromSignature(std::span<const std::uint8_t> head);

/// The decoder for a file given `code` by its extension: the one its signature names, else
/// `code` itself when that format has no signature (or, for AVIF and HEIF, when the file type box
/// names a brand not listed); empty when the bytes are not of `code`'s kind.
std::optional<int> decoderFor(int code, std::span<const std::uint8_t> head);

/// What a file is to the kit, from its name and its first bytes: the one answer to "is this a picture".
struct PictureFile {
    enum class Kind {
        Picture,       ///< its name's format, and first bytes of a kind that format's decoder takes
        Missing,       ///< not there (or a folder on the way is not)
        UnknownType,   ///< its name gives no format the kit reads
        OtherContent,  ///< its first bytes are not of the kind its name gives
        Unreadable,    ///< there, but not a regular file that can be read
    };
    Kind kind = Kind::Missing;
    int named = -1;        ///< the format its name gives; -1 with none
    int decoder = -1;      ///< the decoder its first bytes ask for; a Picture's only
    std::string problem;   ///< an Unreadable file's reason, in the system's words ("Permission denied")

    bool isPicture() const { return kind == Kind::Picture; }
};

/// Looks at the file at `path` without decoding it. A missing file is Missing whatever its name.
PictureFile examinePicture(const std::string& path);

}  // namespace imaging
