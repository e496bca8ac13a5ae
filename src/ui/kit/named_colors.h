#pragma once

#include "ui/kit/color.h"

#include <cstdint>

namespace quaymark {

// A colour ready to draw: sRGB bytes with alpha.
struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

enum class Look { light, dark };

// The fixed value of a hue (red … gray) in the given look. Palette roles (primary, secondary,
// tertiary, accent) come from the running palette; for them this returns the fallback that our
// own palettes use.
Rgba namedColorRgba(NamedColor name, Look look);

// A brand colour 0xRRGGBB at full opacity.
Rgba rgbaFromRgb(uint32_t rrggbb);

// Opacity of the secondary and tertiary roles relative to the primary (window text) colour.
double roleAlpha(NamedColor role);

// Backgrounds of our own palettes.
Rgba windowBackground(Look look);
Rgba controlBackground(Look look);

} // namespace quaymark
