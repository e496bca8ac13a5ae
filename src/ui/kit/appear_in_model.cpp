/*
 * Decides whether a list item plays its staggered entrance. The time of the first entrance since
 * launch lives in one shared static, set by onAppear, and initialShown compares later items
 * against it.
 */
#include "ui/kit/appear_in_model.h"

#include <algorithm>

namespace quaymark::AppearInModel {

std::optional<Instant>& firstAppearance() {
    static std::optional<Instant> first;
    return first;
}

bool initialShown(Instant now) {
    const auto& first = firstAppearance();
    return first && now - *first > kEntranceWindow;
}

Duration delay(int order) {
    // Order 20 clamps to 14 steps, giving 490 ms; a negative order gives no delay.
    return kStagger * std::clamp(order, 0, kMaxStaggerSteps);
}

std::optional<Duration> onAppear(int order, bool shown, bool reduceMotion, Instant now) {
    if (shown || reduceMotion) return std::nullopt;
    if (!firstAppearance()) firstAppearance() = now;
    return delay(order);
}

} // namespace quaymark::AppearInModel
