#pragma once

#include <string_view>
#include <unicode/utf8.h>

namespace quaymark::fuzz {

// Whether the bytes are well-formed UTF-8, checked by ICU independently of our own decoder.
inline bool isValidUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int64_t>(text.size());
    int64_t i = 0;
    while (i < length) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

} // namespace quaymark::fuzz
