#pragma once

#include "async/observed.h"
#include "ui/kit/calendar_days.h"
#include "ui/kit/widgets/keyed_views.h"
#include "ui/window/activity/activity_model.h"

#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

namespace quaymark {

struct WindowParts;
class EmptyPage;
class PageHeader;
class PortPill;
class PortStore;

// A row of equal segments, one of them selected; arrows move the selection while it has focus.
class SegmentedPicker : public QWidget {
    Q_OBJECT
  public:
    SegmentedPicker(QStringList segments, QWidget* parent = nullptr);
    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);
    QString segmentText(int index) const { return segments_.value(index); }
    QRect segmentRect(int index) const;
    QSize sizeHint() const override;

  signals:
    void currentIndexChanged(int index);
    // Only when the user picks another segment.
    void activated(int index);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void choose(int index);

    QStringList segments_;
    int current_ = 0;
};

// A run's port pills on one line: as many as the row leaves room for, the rest in a "+N" pill whose
// help names them, so a run with many ports never widens the page.
class PillStrip : public QWidget {
    Q_OBJECT
  public:
    explicit PillStrip(QWidget* parent = nullptr);
    void setPorts(const std::vector<int64_t>& ports);
    // The pills' texts as they show, "+N" last.
    QStringList shownTexts() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void place();

    std::vector<int64_t> ports_;
    std::vector<PortPill*> pills_;
    PortPill* overflow_ = nullptr;
    int overflowWidth_ = 0;
};

// One run: its pills or process name, its time range and its duration.
class SessionRow : public QWidget {
    Q_OBJECT
  public:
    explicit SessionRow(QWidget* parent = nullptr);
    void display(const ActivityModel::Row& row, bool byPort);

    QString leadingText() const; // the name, or the pills' texts joined by spaces
    QString timeRange() const;
    QString duration() const;

  private:
    QLabel* name_;
    PillStrip* pills_;
    QLabel* range_;
    QLabel* duration_;
};

// A titled group of runs inside a day's card.
class SessionGroupSection : public QWidget {
    Q_OBJECT
  public:
    explicit SessionGroupSection(QWidget* parent = nullptr);
    // first: the card's first group, with no hairline above it.
    void display(const ActivityModel::Group& group, bool first);

    QString title() const;
    QString count() const;
    bool showsRunningDot() const;
    SessionRow* row(const std::string& id) const;

  private:
    QWidget* gap_;
    QLabel* title_;
    QWidget* dot_;
    QLabel* count_;
    QVBoxLayout* column_;
    KeyedViews<SessionRow> rows_;
};

// One day: its label over a card of its groups.
class ActivityDaySection : public QWidget {
    Q_OBJECT
  public:
    explicit ActivityDaySection(QWidget* parent = nullptr);
    void display(const ActivityModel::Day& day);

    QString label() const;
    std::vector<SessionGroupSection*> groups() const { return groups_.views(); }

  private:
    QLabel* label_;
    QVBoxLayout* column_;
    KeyedViews<SessionGroupSection> groups_;
};

// The Activity page: the history of servers starting and stopping as runs by day, grouped by
// process or by port, with a two-press Clear; "No activity yet" while the history is empty.
class ActivityPage : public QWidget {
    Q_OBJECT
  public:
    explicit ActivityPage(std::shared_ptr<PortStore> store,
                          CalendarSettings settings = CalendarSettings::current(), QWidget* parent = nullptr);

    bool showsEmptyState() const;
    PageHeader* header() const { return header_; }
    SegmentedPicker* picker() const { return picker_; }
    QPushButton* clearButton() const { return clear_; }
    std::vector<ActivityDaySection*> days() const { return days_.views(); }
    // The row of a run, wherever it is shown; none when it is not.
    SessionRow* row(const std::string& id) const;

  private:
    void refresh();
    // The list fades in with the regrouping spring.
    void settleIn();

    std::shared_ptr<PortStore> store_;
    CalendarSettings settings_;
    ActivityModel::Grouping grouping_ = ActivityModel::Grouping::process;
    ActivityModel::ClearButton clearModel_;
    QStackedLayout* modes_;
    PageHeader* header_;
    SegmentedPicker* picker_;
    QPushButton* clear_;
    QWidget* list_;
    QVBoxLayout* listColumn_;
    KeyedViews<ActivityDaySection> days_;
    class WhenShown* updates_ = nullptr;
    std::vector<Subscription> subscriptions_;
};

// Gives the window's parts the Activity page.
void addActivityPage(WindowParts& parts);

} // namespace quaymark
