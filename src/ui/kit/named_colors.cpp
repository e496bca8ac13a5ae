/*
 * Turns named colours and the palette's backgrounds into sRGB bytes for a light or dark look, and
 * stores the role's opacity in the alpha byte.
 */
#include "ui/kit/named_colors.h"

namespace quaymark {

namespace {

struct Pair {
    uint32_t light;
    uint32_t dark;
};

// The desktop's usual system hues, each a little brighter in the dark look.
Pair hue(NamedColor name) {
    switch (name) {
    case NamedColor::red:
        return {0xFF3B30, 0xFF453A};
    case NamedColor::orange:
        return {0xFF9500, 0xFF9F0A};
    case NamedColor::yellow:
        return {0xFFCC00, 0xFFD60A};
    case NamedColor::green:
        return {0x34C759, 0x30D158};
    case NamedColor::mint:
        return {0x00C7BE, 0x63E6E2};
    case NamedColor::teal:
        return {0x30B0C7, 0x40C8E0};
    case NamedColor::cyan:
        return {0x32ADE6, 0x64D2FF};
    case NamedColor::blue:
        return {0x007AFF, 0x0A84FF};
    case NamedColor::indigo:
        return {0x5856D6, 0x5E5CE6};
    case NamedColor::purple:
        return {0xAF52DE, 0xBF5AF2};
    case NamedColor::pink:
        return {0xFF2D55, 0xFF375F};
    case NamedColor::brown:
        return {0xA2845E, 0xAC8E68};
    case NamedColor::gray:
        return {0x8E8E93, 0x98989D};
    case NamedColor::primary:
    case NamedColor::secondary:
    case NamedColor::tertiary:
        // The three text roles share one colour; roleAlpha tells them apart.
        return {0x1D1D1F, 0xF5F5F7};
    case NamedColor::accent:
        // Accent falls back to the same pair as blue.
        return {0x007AFF, 0x0A84FF};
    }
    // Only for a value outside the enumerators: the gray pair.
    return {0x8E8E93, 0x98989D};
}

} // namespace

Rgba rgbaFromRgb(uint32_t rrggbb) {
    // Bits 16 to 23 are red, 8 to 15 green and 0 to 7 blue; anything above bit 23 is ignored.
    return Rgba{static_cast<uint8_t>((rrggbb >> 16) & 0xFF), static_cast<uint8_t>((rrggbb >> 8) & 0xFF),
                static_cast<uint8_t>(rrggbb & 0xFF), 255};
}

Rgba namedColorRgba(NamedColor name, Look look) {
    const Pair pair = hue(name);
    Rgba value = rgbaFromRgb(look == Look::dark ? pair.dark : pair.light);
    // Adding 0.5 before truncating rounds the value: secondary 0.55 × 255 = 140.25 gives 140,
    // tertiary 0.28 × 255 = 71.4 gives 71, and every other name gives 255.
    value.a = static_cast<uint8_t>(roleAlpha(name) * 255.0 + 0.5);
    return value;
}

double roleAlpha(NamedColor role) {
    switch (role) {
    case NamedColor::secondary:
        return 0.55;
    case NamedColor::tertiary:
        return 0.28;
    // Hues, primary and accent are fully opaque.
    default:
        return 1.0;
    }
}

Rgba windowBackground(Look look) {
    return rgbaFromRgb(look == Look::dark ? 0x2B2B2D : 0xECECEE);
}

Rgba controlBackground(Look look) {
    return rgbaFromRgb(look == Look::dark ? 0x1E1E20 : 0xFFFFFF);
}

} // namespace quaymark
