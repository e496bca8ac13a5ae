#include "ui/kit/widgets/pulse_ring.h"

#include "ui/kit/widgets/pulse_clock.h"
#include "ui/kit/widgets/reduce_motion.h"

#include <QWidget>

namespace quaymark {

PulseRing::PulseRing(QWidget* dot, double dotSize) : QObject(dot), dot_(dot), dotSize_(dotSize) {}

void PulseRing::start() {
    if (pulse_ || reduceMotion()) return;
    pulse_ = new Pulse(
        dot_, [this](double seconds) { show(pulseFrame(seconds)); }, this);
    pulse_->start();
}

void PulseRing::show(PulseFrame frame) {
    // The frame kept is the one drawn, so small steps that each draw the same still add up.
    if (drawnPulse(frame, dotSize_) == drawnPulse(frame_, dotSize_)) return;
    frame_ = frame;
    emit frameChanged();
}

void PulseRing::showFrameAt(double seconds) {
    if (pulse_) pulse_->stop();
    frame_ = pulseFrame(seconds);
    emit frameChanged();
}

bool PulseRing::isRunning() const {
    return pulse_ && pulse_->isRunning();
}

} // namespace quaymark
