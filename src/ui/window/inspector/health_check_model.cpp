#include "ui/window/inspector/health_check_model.h"

#include "store/health_rules.h"

namespace quaymark {

std::string normalizedHealthPath(std::string_view text) {
    // The store's rule trims first; a text it would have to trim is not valid as typed.
    const std::string validated = HealthRules::validatedPath(text);
    return validated == text ? validated : "/";
}

bool healthSaveEnabled(std::string_view text, std::string_view storedPath) {
    return normalizedHealthPath(text) != storedPath;
}

std::optional<std::string> responseTimeText(std::optional<int64_t> milliseconds) {
    if (!milliseconds) return std::nullopt;
    return std::to_string(*milliseconds) + " ms";
}

Color responseTimeColor(int64_t milliseconds) {
    return milliseconds > 1000 ? NamedColor::orange : NamedColor::secondary;
}

} // namespace quaymark
