#include "ui/kit/widgets/resting_animation.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace quaymark {

RestingAnimation* RestingAnimation::apply(QWidget* view, QAbstractAnimation* animation) {
    auto* resting = new RestingAnimation(view, animation);
    resting->check();
    return resting;
}

RestingAnimation::RestingAnimation(QWidget* view, QAbstractAnimation* animation)
    : QObject(animation), view_(view), animation_(animation) {
    view_->installEventFilter(this);
    watchWindow();
}

void RestingAnimation::watchWindow() {
    QWidget* window = view_ ? view_->window() : nullptr;
    if (window == window_) return;
    if (window_ && window_ != view_) window_->removeEventFilter(this);
    window_ = window;
    if (window_ && window_ != view_) window_->installEventFilter(this);
    // Until the window says otherwise, it counts as inactive only while another of ours is active
    // (a window shown without ever being activated still moves).
    const QWidget* active = QApplication::activeWindow();
    inactive_ = window_ && active && active != window_;
}

bool RestingAnimation::isSeen() const {
    return view_ && window_ && view_->isVisible() && !window_->isMinimized() && !inactive_;
}

void RestingAnimation::check() {
    watchWindow();
    const bool seen = isSeen();
    if (!seen && animation_->state() == QAbstractAnimation::Running)
        animation_->pause();
    else if (seen && animation_->state() == QAbstractAnimation::Paused)
        animation_->resume();
}

bool RestingAnimation::eventFilter(QObject* watched, QEvent* event) {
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
    case QEvent::ParentChange:
        check();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quaymark
