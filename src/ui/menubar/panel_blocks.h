#pragma once

#include "async/clock.h"
#include "store/port_event.h"
#include "store/stack.h"
#include "ui/kit/color.h"
#include "ui/kit/widgets/widget_lifetime.h"

#include <QAbstractButton>

#include <functional>
#include <string>
#include <vector>

namespace quaymark {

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
// Delete.
QWidget* stackRow(const Stack& stack, std::function<void()> start, std::function<void()> remove);

class ClockTexts;

// The recent-activity section below its divider. Its relative times and day names go into
// `clockTexts`, so they follow the clock without a rebuild.
struct RecentActions {
    std::function<void()> toggle;
    std::function<void()> toggleAll;
    std::function<void()> clear;
};
// The section and the pieces its expand and collapse move: the list (none while collapsed) and the
// chevron.
struct RecentSection {
    QWidget* widget = nullptr;
    QWidget* list = nullptr;
    SymbolTile* chevron = nullptr;
};
RecentSection recentSection(const std::vector<PortEvent>& events, bool showRecent, bool showAllRecent,
                            Date now, ClockTexts& clockTexts, const RecentActions& actions);

} // namespace quaymark
