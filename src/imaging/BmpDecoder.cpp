// BMP files: a 14-byte file header in front of a device-independent bitmap.

#include "imaging/Bytes.h"
#include "imaging/Decoders.h"
#include "imaging/Dib.h"

namespace imaging {

Outcome decodeBmp(ByteSource& source, RowSink& sink, const Limits& limits) {
    std::uint8_t header[14];
    if (!source.readExact(header, sizeof header)) return fail(Status::Truncated, "truncated BMP data");
    if (header[0] != 'B' || header[1] != 'M') return fail(Status::Corrupt, "the file is not a BMP image");
    DibInfo info;
    if (auto read = readDibInfo(source, sizeof header, false, le32(header + 10), limits, info); !read.ok()) return read;
    return decodeDibPixels(source, info, sink);
}

}  // namespace imaging
