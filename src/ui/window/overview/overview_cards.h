#pragma once

#include "async/observed.h"
#include "discovery/health.h"
#include "store/port_event.h"
#include "ui/kit/row_entries.h"
#include "ui/window/parts/overview_model.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QHBoxLayout;
class QLabel;
class QMenu;
class QVBoxLayout;

namespace quaymark {

class ElidedLabel;
class HealthDot;
class IconButton;
class IconTile;
class PortStore;
class RollingNumber;
class SymbolBadge;
class WebPreviewImage;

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

// One statistic tile: icon, value, title and an optional detail line. A button when given an
// action; without one a click does nothing and assistive tools see no button.
class StatCard : public QWidget {
    Q_OBJECT
  public:
    StatCard(const StatTile& tile, std::function<void()> action = {}, QWidget* parent = nullptr);
    // Same title and symbol, new figures: the value rolls to its new number.
    void setTile(const StatTile& tile);

    QString title() const;
    QString value() const;
    QString detail() const; // empty when none
    RollingNumber* number() const { return value_; }
    bool isPressable() const { return bool(action_); }
    void press();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void describe();

    RollingNumber* value_;
    QLabel* title_;
    QLabel* detail_;
    std::function<void()> action_;
};

// The card of one running entry; a click anywhere on it selects the entry's port. Kept across
// scans for the same entry and updated in place; follows the store's health records and previews.
class RunningCard : public QWidget {
    Q_OBJECT
  public:
    using Select = std::function<void(const ListeningPort&)>;
    RunningCard(std::shared_ptr<PortStore> store, RowEntry entry, Select onSelect, QWidget* parent = nullptr);

    // The same entry (same key) as found by a later scan.
    void display(const RowEntry& entry);
    // The uptime moves on with the clock while the entry stays.
    void refreshSubtitle();
    const RowEntry& entry() const { return entry_; }

    HealthDot* healthDot() const; // null while no dot is shown
    WebPreviewImage* preview() const { return preview_; }
    IconButton* openButton() const { return open_; }
    QString subtitle() const;
    void press();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void showHealth();
    void showPreview();
    void showPills();

    std::shared_ptr<PortStore> store_;
    RowEntry entry_;
    Select onSelect_;
    QVBoxLayout* column_;
    QHBoxLayout* top_;
    QHBoxLayout* pillRow_;
    IconTile* tile_ = nullptr;
    HealthDot* dot_ = nullptr;
    WebPreviewImage* preview_ = nullptr;
    ElidedLabel* title_;
    ElidedLabel* subtitle_;
    IconButton* open_ = nullptr;
    std::vector<RunningPill> pills_;
    std::vector<QWidget*> pillWidgets_;
    QMenu* menu_ = nullptr;
    Subscription healthWatch_;
};

// One line of the recent activity: a started or stopped event, its time relative to now.
class EventRow : public QWidget {
    Q_OBJECT
  public:
    EventRow(const PortEvent& event, Date now, QWidget* parent = nullptr);
    // Time moved on: the relative time is redrawn.
    void setNow(Date now);
    const PortEvent& event() const { return event_; }
    QString summary() const;
    QString time() const;

  private:
    PortEvent event_;
    QLabel* summary_;
    QLabel* time_;
};

} // namespace quaymark
