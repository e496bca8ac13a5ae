// The Unicode helpers every parser leans on, on arbitrary bytes: the lossy decoder yields valid
// UTF-8 and leaves valid text alone, grapheme clusters cover the text exactly, and lowercasing
// yields valid UTF-8 that lowercases to itself; text escaped for a terminal holds no control,
// format or line-separator character, and text without them is left alone.
#include "discovery/unicode_text.h"
#include "support/fuzz_check.h"
#include "support/utf8.h"

#include <unicode/uchar.h>

using namespace quaymark;

using fuzz::isValidUtf8;

namespace {

// Whether the valid UTF-8 text holds a character a terminal could act on or hide.
bool holdsUnsafeCharacter(std::string_view text) {
    for (const UChar32 c : fuzz::codePoints(text)) {
        const auto type = u_charType(c);
        if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR || type == U_LINE_SEPARATOR ||
            type == U_PARAGRAPH_SEPARATOR)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = fuzz::asText(data, size);

    const std::string decoded = decodeUtf8Lossy(bytes);
    FUZZ_CHECK(isValidUtf8(decoded));
    if (isValidUtf8(bytes)) FUZZ_CHECK(decoded == bytes);
    FUZZ_CHECK(decodeUtf8Lossy(decoded) == decoded);

    std::string joined;
    for (const auto cluster : graphemeClusters(decoded)) {
        FUZZ_CHECK(!cluster.empty());
        joined += cluster;
    }
    FUZZ_CHECK(joined == decoded);

    const std::string lower = lowercased(decoded);
    FUZZ_CHECK(isValidUtf8(lower));
    FUZZ_CHECK(lowercased(lower) == lower);

    const std::string shown = escapedForTerminal(bytes);
    FUZZ_CHECK(isValidUtf8(shown) && !holdsUnsafeCharacter(shown));
    if (isValidUtf8(bytes) && !holdsUnsafeCharacter(bytes)) FUZZ_CHECK(shown == bytes);

    // Callers may hand over undecoded bytes too: the clusters still cover them exactly.
    joined.clear();
    for (const auto cluster : graphemeClusters(bytes))
        joined += cluster;
    FUZZ_CHECK(joined == bytes);
    return 0;
}
