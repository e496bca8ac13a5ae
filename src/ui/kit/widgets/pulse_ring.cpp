#include "ui/kit/widgets/pulse_ring.h"

#include "ui/kit/widgets/reduce_motion.h"
#include "ui/kit/widgets/resting_animation.h"

#include <QVariantAnimation>
#include <QWidget>

namespace quaymark {

PulseRing::PulseRing(QObject* parent) : QObject(parent) {}

void PulseRing::start() {
    if (animation_ || reduceMotion()) return;
    animation_ = new QVariantAnimation(this);
    animation_->setStartValue(0.0);
    animation_->setEndValue(kPulseSeconds);
    animation_->setDuration(static_cast<int>(kPulseSeconds * 1000));
    animation_->setLoopCount(-1);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        frame_ = pulseFrame(value.toDouble());
        emit frameChanged();
    });
    animation_->start();
    // The ring rests while its dot is out of sight; with no ring moving, no animation timer runs.
    if (auto* view = qobject_cast<QWidget*>(parent())) RestingAnimation::apply(view, animation_);
}

void PulseRing::showFrameAt(double seconds) {
    if (animation_) animation_->stop();
    frame_ = pulseFrame(seconds);
    emit frameChanged();
}

bool PulseRing::isRunning() const {
    return animation_ && animation_->state() == QAbstractAnimation::Running;
}

} // namespace quaymark
