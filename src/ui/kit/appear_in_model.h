#pragma once

#include <chrono>
#include <optional>

namespace quaymark::AppearInModel {

// Monotonic time since an arbitrary start.
using Instant = std::chrono::nanoseconds;
using Duration = std::chrono::nanoseconds;

inline constexpr Duration kEntranceWindow = std::chrono::milliseconds(1200);
inline constexpr Duration kStagger = std::chrono::milliseconds(35);
inline constexpr int kMaxStaggerSteps = 14;
inline constexpr double kHiddenOffset = 12;   // points down
inline constexpr double kHiddenScale = 0.985; // around the centre

// When the first entrance since launch played; set once, main thread only.
std::optional<Instant>& firstAppearance();

// An item made more than 1.2 s after the first entrance starts out shown.
bool initialShown(Instant now);

// How long the item waits before it rises: 35 ms per step of its order, at most 14 steps.
Duration delay(int order);

// The item came on screen. Returns the delay after which its entrance starts, or nothing when it
// is shown at once (already shown, or motion reduced; then the first appearance stays unset).
std::optional<Duration> onAppear(int order, bool shown, bool reduceMotion, Instant now);

} // namespace quaymark::AppearInModel
