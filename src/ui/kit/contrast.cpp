/*
 * Computes WCAG luminance and contrast for sRGB colours and adjusts inks to meet a contrast floor.
 * Colours are mixed channel by channel in sRGB bytes, while contrast is measured after each
 * channel is linearised.
 */
#include "ui/kit/contrast.h"

#include <algorithm>
#include <cmath>

namespace quaymark {

namespace {

double linear(uint8_t channel) {
    const double c = channel / 255.0;
    // The sRGB transfer curve: small values are linear, and the rest follow a 2.4 power.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

uint8_t mixChannel(uint8_t from, uint8_t to, double t) {
    return static_cast<uint8_t>(std::lround(from + (to - from) * t));
}

Rgba mix(Rgba from, Rgba to, double t) {
    // Alpha is taken from `from` and is not mixed.
    return {mixChannel(from.r, to.r, t), mixChannel(from.g, to.g, t), mixChannel(from.b, to.b, t), from.a};
}

} // namespace

double relativeLuminance(Rgba color) {
    return 0.2126 * linear(color.r) + 0.7152 * linear(color.g) + 0.0722 * linear(color.b);
}

double contrastRatio(Rgba a, Rgba b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The 0.05 terms keep the ratio finite for black: black on white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgba compositeOver(Rgba top, Rgba bottom) {
    // Top's alpha becomes the mix weight, and the result keeps bottom's alpha.
    return mix(bottom, Rgba{top.r, top.g, top.b, 255}, top.a / 255.0);
}

Rgba inkApartFromBoth(const std::vector<Rgba>& inks, Rgba first, Rgba second, double floor) {
    // Returned unchanged when there are no inks or none has any contrast: opaque black by default.
    Rgba best;
    double bestWeaker = 0;
    for (const Rgba& ink : inks) {
        const double weaker = std::min(contrastRatio(ink, first), contrastRatio(ink, second));
        // The first ink that meets the floor wins, so the order of the list sets priority.
        if (weaker >= floor) return ink;
        if (weaker > bestWeaker) {
            bestWeaker = weaker;
            best = ink;
        }
    }
    return best;
}

Rgba withContrastFloor(Rgba ink, Rgba backdrop, double floor) {
    const Rgba opaque{ink.r, ink.g, ink.b, 255};
    if (contrastRatio(opaque, backdrop) >= floor) return ink;
    // Away from the backdrop: darker on a light one, lighter on a dark one.
    const Rgba target = relativeLuminance(backdrop) > 0.18 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
    double low = 0, high = 1;
    // Twenty halvings narrow t to under a millionth. High stays on the side that meets the floor,
    // so the result is the least move that reaches it, or full black or white when even that falls
    // short.
    for (int i = 0; i < 20; ++i) {
        const double t = (low + high) / 2;
        if (contrastRatio(mix(opaque, target, t), backdrop) >= floor)
            high = t;
        else
            low = t;
    }
    Rgba result = mix(opaque, target, high);
    // Only the colour moved; the ink's own alpha is restored.
    result.a = ink.a;
    return result;
}

} // namespace quaymark
