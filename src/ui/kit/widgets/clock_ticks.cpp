#include "ui/kit/widgets/clock_ticks.h"

#include "ui/kit/widgets/widget_lifetime.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

namespace quaymark {

TickWhileShown::TickWhileShown(QWidget* view, Executor& executor, std::function<void()> tick,
                               Executor::Duration period)
    : QObject(view), view_(view), tick_(std::move(tick)), timer_(executor, period) {
    view_->installEventFilter(this);
    if (isOnScreen(view_)) schedule();
}

bool TickWhileShown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::Show) {
        tick_();
        schedule();
    } else if (watched == view_ && event->type() == QEvent::Hide) {
        timer_.cancel();
    }
    return QObject::eventFilter(watched, event);
}

void TickWhileShown::schedule() {
    timer_.cancel();
    timer_.start([this] {
        tick_();
        schedule();
    });
}

void ClockTexts::add(QLabel* label, Text text, Date now) {
    label->setText(text(now));
    labels_.emplace_back(label, std::move(text));
}

void ClockTexts::refresh(Date now) {
    for (const auto& [label, text] : labels_)
        if (label) label->setText(text(now));
}

} // namespace quaymark
