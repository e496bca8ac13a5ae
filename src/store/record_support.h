#pragma once

// Small pieces the stored records share: canonical text comparison, hash mixing, and the
// reference date (2001-01-01 00:00:00 UTC) their stored dates count from.

#include "async/clock.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quaymark {

// Texts are equal when canonically equivalent (the same after NFC normalisation).
bool canonicallyEqual(std::string_view a, std::string_view b);
size_t canonicalHash(std::string_view text);

// Seconds between the reference date and the date, with fraction.
double secondsSinceReferenceDate(Date date);
Date dateFromReferenceSeconds(double seconds);

// Feeds values into one hash in order.
struct Hasher {
    size_t value = 0x84222325cbf29ce4ull;
    template <class T> Hasher& add(const T& v) { return mix(std::hash<T>{}(v)); }
    Hasher& addText(std::string_view text) { return mix(canonicalHash(text)); }
    template <class T> Hasher& addOptional(const std::optional<T>& v) {
        add(v.has_value() ? 1 : 0);
        if (v) add(*v);
        return *this;
    }
    template <class T> Hasher& addList(const std::vector<T>& list) {
        add(list.size());
        for (const auto& v : list)
            add(v);
        return *this;
    }
    Hasher& mix(size_t h) {
        value ^= h + 0x9E3779B97F4A7C15ull + (value << 6) + (value >> 2);
        return *this;
    }
};

} // namespace quaymark
