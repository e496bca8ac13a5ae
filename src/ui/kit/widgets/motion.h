#pragma once

#include <QEasingCurve>

#include <functional>

class QObject;
class QVariantAnimation;

namespace quaymark {

// The list and chip spring as an easing curve over springMilliseconds().
QEasingCurve springEasing();
int springMilliseconds();

// An animation of the list spring from 0 to 1 that hands each step's progress to `step` and calls
// `landed` at its end; a child of `parent`.
QVariantAnimation* springAnimation(QObject* parent, std::function<void(double)> step,
                                   std::function<void()> landed);

// Starts the animation; while Reduce Motion is on it runs nothing and announces its end value at once,
// also when that equals its last value.
void startOrFinish(QVariantAnimation* animation);

} // namespace quaymark
