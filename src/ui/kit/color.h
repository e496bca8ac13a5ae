#pragma once

#include <cstdint>
#include <ostream>

namespace quaymark {

// The desktop's standard colours and the palette roles; each follows the light or dark look.
enum class NamedColor {
    red,
    orange,
    yellow,
    green,
    mint,
    teal,
    cyan,
    blue,
    indigo,
    purple,
    pink,
    brown,
    gray,
    primary,
    secondary,
    tertiary,
    accent,
};

// A colour as the views draw it: a named colour, or a fixed sRGB value 0xRRGGBB at full opacity.
class Color {
  public:
    constexpr Color(NamedColor name) : named_(true), name_(name) {}
    static constexpr Color srgb(uint32_t rrggbb) { return Color(rrggbb & 0xFFFFFFu); }

    constexpr bool isNamed() const { return named_; }
    // Meaningful only when isNamed().
    constexpr NamedColor name() const { return name_; }
    // Meaningful only when !isNamed().
    constexpr uint32_t rgb() const { return rgb_; }

    constexpr bool operator==(const Color&) const = default;

  private:
    explicit constexpr Color(uint32_t rgb) : named_(false), rgb_(rgb) {}
    bool named_;
    NamedColor name_ = NamedColor::primary;
    uint32_t rgb_ = 0;
};

const char* colorName(NamedColor name);
// Readable test failures: "blue" or "#4169E1".
std::ostream& operator<<(std::ostream& out, const Color& color);

} // namespace quaymark
