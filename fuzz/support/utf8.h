#pragma once

#include <string_view>
#include <unicode/utf8.h>
#include <vector>

namespace quaymark::fuzz {

// The code points of the bytes, a negative value for each ill-formed sequence, decoded by ICU
// independently of our own decoder.
inline std::vector<UChar32> codePoints(std::string_view text) {
    std::vector<UChar32> points;
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int64_t>(text.size());
    int64_t i = 0;
    while (i < length) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        points.push_back(c);
    }
    return points;
}

// Whether the bytes are well-formed UTF-8.
inline bool isValidUtf8(std::string_view text) {
    for (const UChar32 c : codePoints(text))
        if (c < 0) return false;
    return true;
}

} // namespace quaymark::fuzz
