#pragma once

#include "support/fuzz_check.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quaymark::fuzz {

// Stored JSON lists: whatever decodes encodes to text that decodes to the same records, and
// encoding that again gives the same text.
template <class Record, class Decode, class Encode>
std::optional<std::vector<Record>> checkRoundTrip(std::string_view text, Decode decode, Encode encode) {
    const std::optional<std::vector<Record>> records = decode(text);
    if (!records) return records;
    const std::string stored = encode(*records);
    const std::optional<std::vector<Record>> again = decode(stored);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *records);
    FUZZ_CHECK(encode(*again) == stored);
    return records;
}

} // namespace quaymark::fuzz
