#pragma once

#include "ui/kit/row_entries.h"
#include "ui/kit/row_layout.h"
#include "ui/kit/widgets/armed_capsule.h"
#include "ui/window/parts/port_badges_model.h"
#include "ui/window/ports/port_row_model.h"

#include <QWidget>

#include <memory>
#include <vector>

class QAbstractButton;
class QHBoxLayout;
class QMenu;
class QVariantAnimation;

namespace quaymark {

class ElidedLabel;
class HealthChip;
class HealthDot;
class IconButton;
class IconTile;
class PortPill;
class PortsPageModel;
class SlideBox;
class WebPreviewImage;

// One row of the ports page: the tool's tile with a live health dot, the title with its badges and
// the subtitle, the hover actions (open, copy, two-press stop), the page thumbnail, the health chip
// and the port pills. It keeps no state: it follows the page's selection, hover, armed and copied
// ids and the store. Kept across scans while its id stays.
class PortRow : public QWidget {
    Q_OBJECT
  public:
    PortRow(std::shared_ptr<PortsPageModel> page, RowEntry entry, QWidget* parent = nullptr);
    ~PortRow() override;

    const RowEntry& entry() const { return entry_; }
    void setEntry(RowEntry entry);
    // Selects the row, as a click or the accessibility default action does.
    void activate();
    // Follows the page's hovered, armed, copied and selected ids.
    void refreshState();
    // Follows the store's health, watched ports, tunnels and previews for this row, and the time.
    void refreshStatus();

    const PortRowLook& look() const { return look_; }
    // Where the pieces are, across the row's width.
    const RowLayout& placement() const { return placement_; }
    // The title as drawn: whole, cut with "…", or empty when it has no room at all.
    QString visibleTitle() const;
    // The subtitle as drawn, cut with "…" when it is; empty while it has no room.
    QString visibleSubtitle() const;
    // The health chip, once the row has shown one.
    QWidget* chipView() const;
    QString subtitleText() const;
    QString chipText() const;
    bool actionsShown() const;
    bool showsDot() const;
    bool showsThumbnail() const;
    bool showsChip() const;
    bool showsPills() const;
    // The hover actions' buttons, built on first use.
    IconButton* openButton();
    IconButton* copyButton();
    IconButton* stopButton();
    QAbstractButton* armedButton();
    // The symbol names of the badges after the title, in order.
    QStringList badgeSymbols() const;
    // The pills' texts, the first port's first.
    QStringList pillTexts() const;
    QString morePillHelp() const;

    // Opens the port's menu under the row, as the Menu key does.
    void popUpMenu();
    QMenu* openMenu() const { return menu_; }

    // Moves the row's pieces down by `offset` points inside its own place, for an entrance from
    // its top edge; the row itself stays where the list puts it.
    void setEntranceOffset(double offset);
    double entranceOffset() const { return entranceOffset_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void popUpMenu(const QRect& area);
    void apply(bool entryChanged);
    void refreshTexts();
    // The hover actions fade in and out, moving in from and back to the trailing edge; at once when
    // not animated.
    void showActions(bool shown, bool animated);
    void ensureActions();
    // Brings the buttons to the look; the capsule grows or shrinks when the arming changed.
    void applyActions(const PortRowLook& old, bool first);
    // Places the pieces by the row layout rule: names keep their start, the hover actions lie over
    // the trailing pieces' place when there is no room beside them.
    void placePieces();
    void placeDot();
    // Gives the capsule the place its spring has reached.
    void sizeCapsule();
    // The capsule has shrunk away: the stop button is back.
    void capsuleLeft();

    std::shared_ptr<PortsPageModel> page_;
    RowEntry entry_;
    PortRowLook look_;
    std::vector<PortBadge> badges_;
    bool applied_ = false;
    RowLayout placement_;
    double entranceOffset_ = 0;

    IconTile* tile_ = nullptr;
    HealthDot* dot_ = nullptr;
    QWidget* texts_;
    ElidedLabel* title_;
    ElidedLabel* subtitle_;
    QHBoxLayout* badgeLine_;
    std::vector<QWidget*> badgeViews_;
    SlideBox* actions_ = nullptr; // clips the buttons' strip, which slides in from its trailing edge
    QWidget* strip_ = nullptr;
    IconButton* open_ = nullptr;
    IconButton* copy_ = nullptr;
    IconButton* stop_ = nullptr;
    ArmedCapsule* armed_ = nullptr;
    QVariantAnimation* armSpring_ = nullptr; // the capsule grows in when the row is armed, and shrinks away
    bool capsuleLeaving_ = false;
    QWidget* thumbnailSlot_;
    WebPreviewImage* thumbnail_ = nullptr;
    QWidget* chipSlot_;
    HealthChip* chip_ = nullptr;
    QWidget* pillSlot_;
    QHBoxLayout* pillLine_;
    std::vector<PortPill*> pills_;
    QMenu* menu_ = nullptr;
    bool menuOpen_ = false;    // menu_ is on screen: the row keeps its hover look
    double hoverProgress_ = 0; // the hover background fades in and out
    QVariantAnimation* hoverFade_;
    bool first_ = true;
    bool actionsWanted_ = false;
    QVariantAnimation* actionsFade_ = nullptr;
};

} // namespace quaymark
