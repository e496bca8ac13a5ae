#pragma once

namespace quaymark::HoverLiftModel {

// A card's lift under the pointer: its scale and its black shadow.
struct Lift {
    double scale;
    double shadowOpacity;
    double shadowRadius;
    double shadowOffsetY; // down
};

// The scale stays 1 with motion reduced; the shadow deepens regardless.
constexpr Lift lift(bool hovering, bool reduceMotion) {
    const double scale = hovering && !reduceMotion ? 1.012 : 1.0;
    return hovering ? Lift{scale, 0.14, 14, 7} : Lift{scale, 0.04, 3, 1};
}

} // namespace quaymark::HoverLiftModel
