/*
 * Drives the frame callbacks of animated views from one shared, application-wide timer. A Pulse
 * moves only while it is started and its view is seen: visible, with a window that is neither
 * minimized nor inactive. check() re-evaluates this on start, on stop and on filtered view and
 * window events, then joins or leaves the clock. The timer runs only while some pulse is joined.
 * Each pulse adds its joined time to moved_, so its animation pauses while unseen and resumes
 * where it stopped.
 */
#include "ui/kit/widgets/pulse_clock.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace quaymark {

PulseClock& PulseClock::instance() {
    static QPointer<PulseClock> clock;
    // The QPointer lets a later call create a new clock if the old one was destroyed.
    if (!clock) clock = new PulseClock(QCoreApplication::instance());
    return *clock;
}

PulseClock::PulseClock(QObject* parent) : QObject(parent) {
    timer_.setInterval(kFrameMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &PulseClock::tick);
    elapsed_.start();
}

PulseClock::~PulseClock() {
    // Pulses outliving the clock get a null clock_, so a later leaveClock() does nothing.
    for (Pulse* pulse : std::exchange(pulses_, {}))
        pulse->clock_ = nullptr;
}

double PulseClock::now() const {
    return static_cast<double>(elapsed_.nsecsElapsed()) / 1e9;
}

void PulseClock::join(Pulse* pulse) {
    pulses_.push_back(pulse);
    if (!timer_.isActive()) timer_.start();
}

void PulseClock::leave(Pulse* pulse) {
    std::erase(pulses_, pulse);
    if (pulses_.empty()) timer_.stop();
}

void PulseClock::tick() {
    const double time = now();
    // A frame may make a pulse leave (its view hidden on the way): each one still joined moves once.
    const std::vector<Pulse*> moving = pulses_;
    for (Pulse* pulse : moving)
        if (std::find(pulses_.begin(), pulses_.end(), pulse) != pulses_.end()) pulse->advance(time);
}

Pulse::Pulse(QWidget* view, Frame frame, QObject* owner)
    : QObject(owner ? owner : view), view_(view), frame_(std::move(frame)) {
    view_->installEventFilter(this);
    watchWindow();
}

Pulse::~Pulse() {
    leaveClock();
}

void Pulse::start() {
    started_ = true;
    check();
}

void Pulse::stop() {
    started_ = false;
    check();
}

void Pulse::watchWindow() {
    QWidget* window = view_ ? view_->window() : nullptr;
    if (window == window_) return;
    // The view is already filtered from the constructor, so only a separate window gets its filter
    // added or removed.
    if (window_ && window_ != view_) window_->removeEventFilter(this);
    window_ = window;
    if (window_ && window_ != view_) window_->installEventFilter(this);
    // Until the window says otherwise, it counts as inactive only while another of ours is active
    // (a window shown without ever being activated still moves).
    const QWidget* active = QApplication::activeWindow();
    inactive_ = window_ && active && active != window_;
}

bool Pulse::isSeen() const {
    return view_ && window_ && view_->isVisible() && !window_->isMinimized() && !inactive_;
}

void Pulse::check() {
    watchWindow();
    const bool moving = started_ && isSeen();
    // Nothing to do when the running state already matches what it should be.
    if (moving == isRunning()) return;
    if (!moving) {
        leaveClock();
        return;
    }
    PulseClock& clock = PulseClock::instance();
    clock_ = &clock;
    joinedAt_ = clock.now();
    clock.join(this);
}

void Pulse::leaveClock() {
    if (!clock_) return;
    // Example: a pulse joined at 2.0 s and leaving at 3.5 s adds 1.5. After it rejoins at 10.0, a
    // tick at 10.2 gives frame time moved_ + 0.2.
    moved_ += clock_->now() - joinedAt_;
    std::exchange(clock_, nullptr)->leave(this);
}

void Pulse::advance(double now) {
    frame_(moved_ + now - joinedAt_);
}

bool Pulse::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (watched == window_) inactive_ = false;
        check();
        break;
    case QEvent::WindowDeactivate:
        if (watched == window_) inactive_ = true;
        check();
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    // A new parent can mean a new window, which the call to watchWindow() in check() picks up.
    case QEvent::ParentChange:
        check();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quaymark
