#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// A property that must hold for every input. A failure prints the condition and aborts, so
// libFuzzer keeps the input as a crash artifact like any sanitizer report.
#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

namespace quaymark::fuzz {

inline std::string_view asText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

} // namespace quaymark::fuzz
