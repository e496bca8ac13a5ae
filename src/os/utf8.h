#pragma once

#include <string>
#include <string_view>

namespace quaymark {

// Decodes bytes as UTF-8; each ill-formed sequence (maximal subpart) becomes U+FFFD.
std::string decodeUtf8Lossy(std::string_view bytes);

} // namespace quaymark
