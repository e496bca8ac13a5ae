#pragma once

#include <QObject>
#include <QVariantAnimation>

namespace quaymark::test {

// Runs an animation to its end, as if its time had passed.
inline void finish(QVariantAnimation* animation) {
    animation->setCurrentTime(animation->totalDuration());
}

// Runs every animation under `owner` that is running to its end.
inline void finishAnimations(QObject* owner) {
    for (QVariantAnimation* animation : owner->findChildren<QVariantAnimation*>())
        if (animation->state() == QAbstractAnimation::Running) finish(animation);
}

} // namespace quaymark::test
