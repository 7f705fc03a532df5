#pragma once

#include <string>

namespace desktop {

/// "file://" followed by `absolutePath` with every byte other than letters, digits,
/// "-._~" and "/" percent-encoded, so any path (spaces, quotes, newlines, bytes that
/// are not UTF-8) becomes plain ASCII that decodes back to the same bytes.
std::string fileUri(const std::string& absolutePath);

}  // namespace desktop
