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
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Look look_;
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

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::string symbol_;
    Color color_;
    double radius_;
    double pointSize_;
    bool turned_ = false;
};

// One stack of the panel: tile, name, command count with the command lines as tooltip, Start and
// Delete.
QWidget* stackRow(const Stack& stack, std::function<void()> start, std::function<void()> remove);

// The recent-activity section below its divider.
struct RecentActions {
    std::function<void()> toggle;
    std::function<void()> toggleAll;
    std::function<void()> clear;
};
QWidget* recentSection(const std::vector<PortEvent>& events, bool showRecent, bool showAllRecent, Date now,
                       const RecentActions& actions);

} // namespace quaymark
