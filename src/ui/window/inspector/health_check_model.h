#pragma once

#include "ui/kit/color.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quaymark {

inline constexpr const char* kHealthCheckCaption =
    "Checked every 30 seconds while Quaymark is open. Use a path like /health or /up.";
inline constexpr const char* kResponseTimeHelp = "Time to the first byte of the last check";

// The field's text as the store would keep it, compared untrimmed: the text when it is a valid
// probe path as typed, otherwise "/".
std::string normalizedHealthPath(std::string_view text);

// Save is offered when the field stands for another path than the stored one.
bool healthSaveEnabled(std::string_view text, std::string_view storedPath);

// "<n> ms", or nothing without an answered probe.
std::optional<std::string> responseTimeText(std::optional<int64_t> milliseconds);

// Secondary up to a second, orange beyond.
Color responseTimeColor(int64_t milliseconds);

} // namespace quaymark
