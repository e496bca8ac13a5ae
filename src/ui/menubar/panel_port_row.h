#pragma once

#include "ui/kit/row_entries.h"
#include "ui/kit/row_layout.h"
#include "ui/kit/row_text.h"
#include "ui/menubar/panel_rows_model.h"

#include <QWidget>

#include <memory>

class QHBoxLayout;
class QMenu;
class QVariantAnimation;

namespace quaymark {

class ElidedLabel;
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
    // Opens the port's menu under the row, as the Menu key does.
    void popUpMenu();
    // Where the pieces are, across the row's width.
    const RowLayout& placement() const { return placement_; }
    // The title as drawn: whole, cut with "…", or empty when it has no room at all.
    QString visibleTitle() const;
    // The texts of the port tags in sight.
    QStringList tagTexts() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The hover background, 0 idle to 1 active, easing out over 0.12 s.
    double activeLevel() const { return activeLevel_; }
    QVariantAnimation* activeEase() const { return activeEase_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void popUpMenu(QWidget& at, const QRect& area);
    // Places the pieces by the row layout rule: names keep their start, the tags collapse and the
    // actions lie over the tags' place before the texts shrink further.
    void placePieces();
    void placeDot();
    void easeActive(bool active);
    // The action group, built the first time the row is active.
    void ensureActions();
    void applyActions(const RowEntry& entry, const PortRowModel& model);

    std::weak_ptr<PortStore> store_;
    PanelCommands& commands_;
    RowEntry entry_;
    PortRowModel model_;
    RowText text_;
    bool hasEntry_ = false;
    RowLayout placement_;
    IconTile* tile_ = nullptr;
    HealthDot* dot_ = nullptr;
    QWidget* texts_ = nullptr;
    ElidedLabel* title_ = nullptr;
    QHBoxLayout* badges_ = nullptr;
    ElidedLabel* subtitle_ = nullptr;
    QWidget* actions_ = nullptr;
    IconButton* open_ = nullptr;
    IconButton* copy_ = nullptr;
    IconButton* more_ = nullptr;
    IconButton* stop_ = nullptr;
    QWidget* armed_ = nullptr;
    QWidget* tags_ = nullptr;
    QWidget* collapsedTags_ = nullptr;
    QMenu* menu_ = nullptr;
    double activeLevel_ = 0;
    QVariantAnimation* activeEase_ = nullptr;
};

} // namespace quaymark
