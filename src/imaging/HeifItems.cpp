#include "imaging/HeifItems.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace imaging {
namespace {

// The item kinds libheif 1.15 reads as images; "dimg" parts of any other kind stop it.
constexpr std::string_view kImageKinds[] = {"hvc1", "av01", "grid", "iden", "iovl", "jpeg"};
// A meta box larger than this is left to libheif, which reads it with limits of its own.
constexpr std::uint64_t kMetaReadLimit = 16u << 20;

// Big-endian fields over bytes already read; reading past the end leaves `ok` false.
struct Reader {
    const std::uint8_t* at;
    const std::uint8_t* end;
    bool ok = true;

    std::uint64_t number(int bytes) {
        if (end - at < bytes) {
            ok = false;
            at = end;
            return 0;
        }
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value = value << 8 | *at++;
        return value;
    }
    std::string kind() {
        if (end - at < 4) {
            ok = false;
            at = end;
            return {};
        }
        std::string k(reinterpret_cast<const char*>(at), 4);
        at += 4;
        return k;
    }
};

struct Box {
    std::string kind;
    const std::uint8_t* body;
    const std::uint8_t* end;
};

// The boxes that lie one after another in [at, end); stops at the first that does not fit.
std::vector<Box> boxesIn(const std::uint8_t* at, const std::uint8_t* end) {
    std::vector<Box> boxes;
    while (end - at >= 8) {
        Reader r{at, end};
        std::uint64_t size = r.number(4);
        const std::string kind = r.kind();
        if (size == 1) size = r.number(8);
        if (size == 0) size = static_cast<std::uint64_t>(end - at);
        const auto header = static_cast<std::uint64_t>(r.at - at);
        if (!r.ok || size < header || size > static_cast<std::uint64_t>(end - at)) break;
        boxes.push_back({kind, r.at, at + size});
        at += size;
    }
    return boxes;
}

// The top-level meta box's contents, read from the source; empty when there is none to read.
std::vector<std::uint8_t> metaBox(ByteSource& source) {
    std::uint64_t offset = 0;
    while (source.seek(offset)) {
        std::uint8_t header[16];
        if (!source.readExact(header, 8)) break;
        Reader r{header, header + 8};
        std::uint64_t size = r.number(4);
        const std::string kind = r.kind();
        std::uint64_t headerSize = 8;
        if (size == 1) {
            if (!source.readExact(header + 8, 8)) break;
            Reader large{header + 8, header + 16};
            size = large.number(8);
            headerSize = 16;
        }
        if (size == 0) size = source.size() - offset;
        if (size < headerSize || size > source.size() - offset) break;
        if (kind == "meta") {
            if (size - headerSize > kMetaReadLimit) break;
            std::vector<std::uint8_t> body(static_cast<std::size_t>(size - headerSize));
            if (!source.readExact(body.data(), body.size())) break;
            return body;
        }
        offset += size;
    }
    return {};
}

// Whether the HEVC configuration (hvcC) among the properties `item` is given in `iprp` codes no chroma;
// nothing when it has none.
std::optional<bool> isGrey(const Box& iprp, std::uint64_t item) {
    std::vector<Box> properties;  // ipco's, numbered from 1
    std::vector<std::uint64_t> indices;
    for (const Box& box : boxesIn(iprp.body, iprp.end)) {
        if (box.kind == "ipco") properties = boxesIn(box.body, box.end);
        if (box.kind != "ipma") continue;
        Reader r{box.body, box.end};
        const auto version = r.number(1);
        const bool wide = (r.number(3) & 1) != 0;
        const auto count = r.number(4);
        for (std::uint64_t i = 0; i < count && r.ok; ++i) {
            const auto id = r.number(version < 1 ? 2 : 4);
            const auto associations = r.number(1);
            for (std::uint64_t a = 0; a < associations && r.ok; ++a) {
                const auto index = r.number(wide ? 2 : 1) & (wide ? 0x7FFF : 0x7F);  // less the "essential" bit
                if (id == item && r.ok) indices.push_back(index);
            }
        }
    }
    for (std::uint64_t index : indices) {
        if (index == 0 || index > properties.size()) continue;
        const Box& property = properties[index - 1];
        // chroma_format_idc: the low two bits of the configuration's seventeenth byte.
        if (property.kind == "hvcC" && property.end - property.body > 16) return (property.body[16] & 3) == 0;
    }
    return std::nullopt;
}

}  // namespace

HeifItems readHeifItems(ByteSource& source) {
    const std::uint64_t start = source.tell();
    const std::vector<std::uint8_t> meta = metaBox(source);
    (void)source.seek(start);  // libheif seeks where it reads anyway
    HeifItems items;
    if (meta.size() < 4) return items;
    std::map<std::uint64_t, std::string> kinds;            // item id -> its kind
    std::vector<std::uint64_t> parts;                      // every item a derived image is made of
    std::uint64_t primary = 0;
    std::map<std::uint64_t, std::uint64_t> firstParts;     // derived image -> the first item it is made of
    const Box* iprp = nullptr;
    const std::vector<Box> boxes = boxesIn(meta.data() + 4, meta.data() + meta.size());  // after version and flags
    for (const Box& box : boxes) {
        Reader r{box.body, box.end};
        const auto version = r.number(1);
        r.number(3);
        if (box.kind == "pitm") primary = r.number(version == 0 ? 2 : 4);
        if (box.kind == "iprp") iprp = &box;
        if (box.kind == "iinf") {
            r.number(version == 0 ? 2 : 4);
            for (const Box& entry : boxesIn(r.at, box.end)) {
                if (entry.kind != "infe") continue;
                Reader e{entry.body, entry.end};
                const auto entryVersion = e.number(1);
                e.number(3);
                if (entryVersion < 2) continue;
                const auto id = e.number(entryVersion == 2 ? 2 : 4);
                e.number(2);
                const std::string kind = e.kind();
                if (e.ok) kinds[id] = kind;
            }
        } else if (box.kind == "iref") {
            const int idBytes = version == 0 ? 2 : 4;
            for (const Box& reference : boxesIn(r.at, box.end)) {
                if (reference.kind != "dimg") continue;
                Reader e{reference.body, reference.end};
                const auto from = e.number(idBytes);
                const auto count = e.number(2);
                for (std::uint64_t i = 0; i < count && e.ok; ++i) {
                    const auto to = e.number(idBytes);
                    if (e.ok) parts.push_back(to);
                    if (e.ok && i == 0) firstParts[from] = to;
                }
            }
        }
    }
    items.partsAreImages = std::all_of(parts.begin(), parts.end(), [&](std::uint64_t id) {
        const auto kind = kinds.find(id);
        return kind != kinds.end() &&
               std::find(std::begin(kImageKinds), std::end(kImageKinds), kind->second) != std::end(kImageKinds);
    });
    // A grid or an identity is grey when the coded image it is made of is.
    if (iprp) {
        std::optional<bool> grey = isGrey(*iprp, primary);
        if (const auto part = firstParts.find(primary); !grey && part != firstParts.end()) grey = isGrey(*iprp, part->second);
        items.primaryIsGrey = grey.value_or(false);
    }
    return items;
}

}  // namespace imaging
