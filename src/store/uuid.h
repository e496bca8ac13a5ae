#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quaymark {

// A 128-bit identifier; its text is 36 characters of upper-case hexadecimal in 8-4-4-4-12 groups.
struct UUID {
    std::array<uint8_t, 16> bytes{};

    // A fresh random (version 4) identifier.
    static UUID random();
    // Accepts either case; nothing for any other text.
    static std::optional<UUID> parse(std::string_view text);
    std::string uuidString() const;

    bool operator==(const UUID&) const = default;
    auto operator<=>(const UUID&) const = default;
};

} // namespace quaymark

template <> struct std::hash<quaymark::UUID> { size_t operator()(const quaymark::UUID& id) const noexcept; };
