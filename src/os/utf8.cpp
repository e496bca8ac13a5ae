/*
 * Copies well-formed UTF-8 through byte for byte and replaces each ill-formed sequence, stepping
 * with ICU's U8_NEXT.
 */
#include "os/utf8.h"

#include <cstdint>
#include <unicode/utf8.h>

namespace quaymark {

std::string decodeUtf8Lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto length = static_cast<int64_t>(bytes.size());
    int64_t i = 0;
    while (i < length) {
        const int64_t start = i;
        UChar32 c;
        U8_NEXT(s, i, length, c);
        // A negative c marks an ill-formed sequence that i has already skipped. Otherwise i -
        // start is the sequence's length.
        if (c < 0)
            out += "\xEF\xBF\xBD";
        else
            out.append(bytes.data() + start, static_cast<size_t>(i - start));
    }
    return out;
}

} // namespace quaymark
