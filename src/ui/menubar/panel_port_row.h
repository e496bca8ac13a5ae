#pragma once

#include "ui/kit/row_entries.h"
#include "ui/kit/row_text.h"
#include "ui/menubar/panel_rows_model.h"

#include <QWidget>

#include <memory>

class QHBoxLayout;
class QLabel;
class QMenu;

namespace quaymark {

class HealthDot;
class IconButton;
class IconTile;
class PanelCommands;
class PortStore;

// One 50-point row of the panel: tile with its health dot, title with badges, subtitle, the action
// group while active, and the port tags. Kept across scans and updated in place, so hover and the
// buttons' own state survive.
class PanelPortRow : public QWidget {
    Q_OBJECT
  public:
    PanelPortRow(std::weak_ptr<PortStore> store, PanelCommands& commands, QWidget* parent = nullptr);
    void setEntry(const RowEntry& entry, const PortRowModel& model, const RowText& text);
    const PortRowModel& model() const { return model_; }
    // The menu of the last secondary click or "More actions" press.
    QMenu* openMenu() const { return menu_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void popUpMenu(const QPoint& globalPos);
    void placeDot();

    std::weak_ptr<PortStore> store_;
    PanelCommands& commands_;
    RowEntry entry_;
    PortRowModel model_;
    RowText text_;
    bool hasEntry_ = false;
    IconTile* tile_ = nullptr;
    HealthDot* dot_ = nullptr;
    QLabel* title_ = nullptr;
    QHBoxLayout* badges_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QWidget* actions_ = nullptr;
    IconButton* open_ = nullptr;
    IconButton* copy_ = nullptr;
    IconButton* more_ = nullptr;
    IconButton* stop_ = nullptr;
    QWidget* armed_ = nullptr;
    QHBoxLayout* tags_ = nullptr;
    QHBoxLayout* tileHost_ = nullptr;
    QMenu* menu_ = nullptr;
};

} // namespace quaymark
