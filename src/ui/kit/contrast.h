#pragma once

#include "ui/kit/named_colors.h"

#include <vector>

namespace quaymark {

// Relative luminance of an opaque sRGB colour (0 black … 1 white), as WCAG defines it.
double relativeLuminance(Rgba color);

// WCAG contrast ratio of two opaque colours, 1 (none) to 21 (black on white).
double contrastRatio(Rgba a, Rgba b);

// `top` painted over the opaque `bottom` (source-over); the result is opaque.
Rgba compositeOver(Rgba top, Rgba bottom);

// The first of the opaque inks that stands at least `floor` apart from both opaque backdrops;
// without one, the ink whose weaker contrast of the two is the strongest. None without inks.
Rgba inkApartFromBoth(const std::vector<Rgba>& inks, Rgba first, Rgba second, double floor);

// The colour moved towards black or white, whichever the backdrop stands further from, just far
// enough to reach `floor` against the opaque backdrop; unchanged when it already does.
Rgba withContrastFloor(Rgba ink, Rgba backdrop, double floor);

} // namespace quaymark
