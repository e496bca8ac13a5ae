#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quaymark {

// Pieces of `text` between `separator`s, empty pieces dropped.
std::vector<std::string_view> splitDroppingEmpty(std::string_view text, char separator);
// Pieces of `text` between `separator`s, empty pieces kept ("a\t\tb" gives three).
std::vector<std::string_view> splitKeepingEmpty(std::string_view text, char separator);
// Words separated by whitespace, empty words dropped.
std::vector<std::string_view> splitWords(std::string_view text);
bool isSpace(char c);

// An optional "+" or "-" and one or more ASCII digits, nothing else, within the type's range.
std::optional<int32_t> parseInt32(std::string_view text);
std::optional<int64_t> parseInt64(std::string_view text);
// A floating-point number taking the whole text; no leading whitespace, independent of the locale.
std::optional<double> parseDouble(std::string_view text);

} // namespace quaymark
