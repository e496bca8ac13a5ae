#pragma once

#include "async/clock.h"
#include "store/port_event.h"
#include "store/stack.h"
#include "ui/kit/color.h"
#include "ui/kit/widgets/clock_ticks.h"
#include "ui/kit/widgets/keyed_views.h"
#include "ui/kit/widgets/widget_lifetime.h"

#include <QAbstractButton>

class QLabel;
class QScrollArea;
class QVBoxLayout;

#include <functional>
#include <string>
#include <vector>

namespace quaymark {

class ListMotion;

// A text button on a capsule: a filter chip, or the stop-visible button.
class CapsuleButton : public QAbstractButton {
    Q_OBJECT
  public:
    enum Look { chip, selectedChip, stopVisible, armed };
    CapsuleButton(QString text, Look look, std::function<void()> action, QWidget* parent = nullptr);
    Look look() const { return look_; }
    // A selected chip leaves its fill to the highlight while that slides to it.
    void setFillShown(bool shown);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Look look_;
    bool fillShown_ = true;
};

// A plain button whose whole rectangle takes clicks; its content is the row of widgets it holds,
// which draw themselves. Labels in it paint with the button's text role unless told otherwise.
class RowButton : public QAbstractButton {
    Q_OBJECT
  public:
    explicit RowButton(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// A symbol centred on a rounded square filled with its colour at 16 % (or, with a zero size, the
// bare symbol).
class SymbolTile : public QWidget {
  public:
    SymbolTile(std::string symbol, Color color, double size, double radius, double pointSize,
               QWidget* parent = nullptr);
    void setSymbol(std::string symbol);
    void setTurned(bool turned);
    // How far it has turned a quarter clockwise, 0 to 1, while it turns.
    void setTurn(double quarter);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::string symbol_;
    Color color_;
    double radius_;
    double pointSize_;
    double turn_ = 0;
};

// One stack of the panel: tile, name, command count with the command lines as tooltip, Start and
// Delete. Kept by the stack's id for as long as the stack stays as it is.
class StackRow : public QWidget {
    Q_OBJECT
  public:
    StackRow(Stack stack, std::function<void(const Stack&)> start, std::function<void(const UUID&)> remove,
             QWidget* parent = nullptr);
    const Stack& stack() const { return stack_; }

  private:
    Stack stack_;
};

// What the recent section's controls do.
struct RecentActions {
    std::function<void()> toggle;
    std::function<void()> toggleAll;
    std::function<void()> clear;
};

// The recent-activity section below its divider: the header with the count, and while open the
// shown events by day with the show-all link. Built once: an update keeps the lines of the days
// and events still shown, and with them the pointer's hover and the list's scroll. The relative
// times and day names follow the clock through refreshTimes(), without an update.
class RecentSection : public QWidget {
    Q_OBJECT
  public:
    explicit RecentSection(RecentActions actions, QWidget* parent = nullptr);

    // Brings the section to the stored events and the two switches. A closed section leaves its
    // list alone until it opens. easeLines: the lines that come fade in and the seen ones that go
    // fade out, over the show-all switch's ease.
    void update(const std::vector<PortEvent>& events, bool showRecent, bool showAllRecent, Date now,
                bool easeLines = false);
    void refreshTimes(Date now) { times_.refresh(now); }

    QScrollArea* list() const { return list_; }
    SymbolTile* chevron() const { return chevron_; }
    // The lines of days and events as kept, in order.
    std::vector<QWidget*> lines() const { return lines_.views(); }
    // How lines come in as the show-all switch turns.
    ListMotion* lineMotion() const { return lineMotion_; }

  private:
    void updateLines(const std::vector<PortEvent>& events, bool showAllRecent, Date now, bool easeLines);
    void leaveInPicture(QWidget* line);

    QLabel* count_;
    SymbolTile* chevron_;
    QWidget* clear_;
    QScrollArea* list_;
    QWidget* content_;
    QVBoxLayout* rows_;
    QAbstractButton* showAll_;
    KeyedViews<QWidget> lines_;
    ClockTexts times_;
    ListMotion* lineMotion_;
    bool easing_ = false; // lines that go leave their pictures
};

} // namespace quaymark
