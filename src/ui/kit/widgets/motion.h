#pragma once

#include <QEasingCurve>

class QVariantAnimation;

namespace quaymark {

// The list and chip spring as an easing curve over springMilliseconds().
QEasingCurve springEasing();
int springMilliseconds();

// Starts the animation; while Reduce Motion is on it runs nothing and announces its end value at once,
// also when that equals its last value.
void startOrFinish(QVariantAnimation* animation);

} // namespace quaymark
