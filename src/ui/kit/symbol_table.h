#pragma once

#include <optional>
#include <string_view>

namespace quaymark {

// The glyph of the embedded symbol font that draws a symbol name; nothing for an unknown name.
std::optional<char32_t> symbolCodepoint(std::string_view symbolName);

} // namespace quaymark
