#pragma once

#include <optional>
#include <string_view>

namespace quaymark {

// The case of an enumeration type whose raw value is exactly `text`; nothing for any other text.
template <class T> std::optional<T> caseWithRawValue(std::string_view text) {
    for (auto value : T::allCases())
        if (value.rawValue() == text) return value;
    return std::nullopt;
}

} // namespace quaymark
