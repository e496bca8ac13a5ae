#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quaymark {

// Standard base64 with padding.
std::string base64Encode(const std::vector<uint8_t>& bytes);
// Nothing when the text is not padded standard base64.
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text);

} // namespace quaymark
