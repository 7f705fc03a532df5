/*
 * Turns an absolute path into a file URI one byte at a time, without interpreting the text's
 * encoding.
 */
#include "desktop/FileUri.h"

namespace desktop {
namespace {

bool keptAsIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

}  // namespace

std::string fileUri(const std::string& absolutePath) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char ch : absolutePath) {
        // Without the cast a byte above 0x7F could be negative and index kHex out of bounds; 0xE9
        // gives "%E9".
        const auto c = static_cast<unsigned char>(ch);
        if (keptAsIs(c)) {
            uri.push_back(ch);
        } else {
            uri.push_back('%');
            uri.push_back(kHex[c >> 4]);
            uri.push_back(kHex[c & 0xF]);
        }
    }
    return uri;
}

}  // namespace desktop
