#pragma once

#include "async/clock.h"
#include "async/executor.h"
#include "ui/kit/timed_state.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

class QLabel;
class QWidget;

namespace quaymark {

// Texts worked out from the time now ("5 min. ago", "Today") go stale while nothing else changes.
// This runs `tick` each time the view comes on screen and then once a period while it stays
// there; a hidden view runs no timer. The timer is the executor's (virtual time in tests) and
// belongs to this object, which belongs to the view.
class TickWhileShown : public QObject {
  public:
    TickWhileShown(QWidget* view, Executor& executor, std::function<void()> tick,
                   Executor::Duration period = std::chrono::minutes(1));

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void schedule();

    QWidget* view_;
    std::function<void()> tick_;
    TimedState timer_;
};

// Labels whose text is made from the time now, kept so they can be redrawn in place as the clock
// moves, without rebuilding what holds them. Main thread only.
class ClockTexts {
  public:
    using Text = std::function<QString(Date now)>;

    // Sets the label's text for `now` and keeps the label for later refreshes.
    void add(QLabel* label, Text text, Date now);
    // Sets each kept label that still exists to its text for `now`.
    void refresh(Date now);
    void clear() { labels_.clear(); }

  private:
    std::vector<std::pair<QPointer<QLabel>, Text>> labels_;
};

} // namespace quaymark
