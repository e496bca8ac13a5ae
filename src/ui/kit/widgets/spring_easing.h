#pragma once

#include "ui/kit/spring_curve.h"

#include <QEasingCurve>
#include <QVariantAnimation>

#include <cmath>

namespace quaymark {

// Progress of `spring` over its settle time, landing exactly on the end.
template <const Spring& spring> qreal springEasingAt(qreal progress) {
    if (progress >= 1) return 1;
    return springProgress(spring, progress * springSettleSeconds(spring));
}

// An easing curve that follows `spring` when the animation lasts springDuration(spring).
template <const Spring& spring> QEasingCurve springEasingOf() {
    QEasingCurve curve;
    curve.setCustomType(springEasingAt<spring>);
    return curve;
}

inline int springDuration(const Spring& spring) {
    return static_cast<int>(std::lround(springSettleSeconds(spring) * 1000));
}

// Runs `animation` on `spring`: its curve and the time it takes to settle.
template <const Spring& spring> void useSpring(QVariantAnimation* animation) {
    animation->setEasingCurve(springEasingOf<spring>());
    animation->setDuration(springDuration(spring));
}

} // namespace quaymark
