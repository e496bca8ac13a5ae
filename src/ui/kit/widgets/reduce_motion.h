#pragma once

#include <optional>

namespace quaymark {

// Whether animations are switched off: QUAYMARK_REDUCE_MOTION=1 (0 forces them on), else the portal's
// reduced-motion setting, else GNOME's enable-animations, else off. The desktop is asked once.
bool reduceMotion();

// Tests and the gallery fix the answer; nullopt asks the desktop again.
void setReduceMotionOverride(std::optional<bool> value);

} // namespace quaymark
