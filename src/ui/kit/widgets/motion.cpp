#include "ui/kit/widgets/motion.h"

#include "ui/kit/spring_curve.h"
#include "ui/kit/widgets/reduce_motion.h"

#include <QVariantAnimation>

#include <cmath>

namespace quaymark {

namespace {

// Lands exactly on the end, so an animation that finishes shows its end value.
qreal springAt(qreal progress) {
    if (progress >= 1) return 1;
    return springProgress(kListSpring, progress * springSettleSeconds(kListSpring));
}

} // namespace

QEasingCurve springEasing() {
    QEasingCurve curve;
    curve.setCustomType(springAt);
    return curve;
}

QVariantAnimation* springAnimation(QObject* parent, std::function<void(double)> step,
                                   std::function<void()> landed) {
    auto* animation = new QVariantAnimation(parent);
    animation->setDuration(springMilliseconds());
    animation->setEasingCurve(springEasing());
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    QObject::connect(animation, &QVariantAnimation::valueChanged, parent,
                     [step = std::move(step)](const QVariant& value) { step(value.toDouble()); });
    QObject::connect(animation, &QVariantAnimation::finished, parent, std::move(landed));
    return animation;
}

int springMilliseconds() {
    return static_cast<int>(std::lround(springSettleSeconds(kListSpring) * 1000));
}

void startOrFinish(QVariantAnimation* animation) {
    if (!reduceMotion()) {
        animation->start();
        return;
    }
    animation->stop();
    // Qt announces a value only when it differs from the last one; a reused animation whose end
    // equals its last value would stay silent, so the end is announced here then.
    bool announced = false;
    const QMetaObject::Connection watch =
        QObject::connect(animation, &QVariantAnimation::valueChanged, [&announced] { announced = true; });
    animation->setCurrentTime(animation->totalDuration() < 0 ? 0 : animation->totalDuration());
    QObject::disconnect(watch);
    if (!announced) emit animation->valueChanged(animation->currentValue());
}

} // namespace quaymark
