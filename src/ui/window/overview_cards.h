#pragma once

#include "discovery/health.h"
#include "store/port_event.h"
#include "ui/kit/row_entries.h"
#include "ui/window/overview_model.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace quaymark {

class PortStore;

// The soft coloured light behind the page header: a 420 × 300 frame whose light is drawn around
// the centre of whatever rectangle it is given, so a wider widget shows it unclipped.
class HeaderGlow : public QWidget {
    Q_OBJECT
  public:
    explicit HeaderGlow(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {420, 300}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// One statistic tile: icon, value, title and an optional detail line. Clickable when given an
// action; without one a click does nothing.
class StatCard : public QWidget {
    Q_OBJECT
  public:
    StatCard(const StatTile& tile, std::function<void()> action = {}, QWidget* parent = nullptr);
    QString title() const;
    QString value() const;
    QString detail() const; // empty when none

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QLabel* value_;
    QLabel* title_;
    QLabel* detail_ = nullptr;
    std::function<void()> action_;
};

// The card of one running entry; a click anywhere on it calls onSelect.
class RunningCard : public QWidget {
    Q_OBJECT
  public:
    RunningCard(std::shared_ptr<PortStore> store, RowEntry entry, std::function<void()> onSelect,
                QWidget* parent = nullptr);
    const RowEntry& entry() const { return entry_; }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    std::shared_ptr<PortStore> store_;
    RowEntry entry_;
    std::function<void()> onSelect_;
};

// One line of the recent activity: a started or stopped event.
class EventRow : public QWidget {
    Q_OBJECT
  public:
    EventRow(const PortEvent& event, Date now, QWidget* parent = nullptr);
    QString summary() const;

  private:
    QLabel* summary_;
};

} // namespace quaymark
