#pragma once

#include "async/observed.h"
#include "ui/kit/port_filter.h"
#include "ui/kit/widgets/keyed_views.h"
#include "ui/menubar/panel_blocks.h"
#include "ui/menubar/panel_commands_model.h"
#include "ui/menubar/port_list_model.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QVariantAnimation;

namespace quaymark {

class CapsuleButton;
class ChipHighlight;
class CountBadge;
class FittingScrollArea;
class Executor;
class GroupedPortList;
class PanelFooter;
class PanelSectionHeader;
class PortStore;
class WhenShown;

// The panel's content: its blocks from top to bottom, and the view state they share. Built once
// with the panel; it lives as long as the panel.
class PanelPage : public QWidget {
    Q_OBJECT
  public:
    PanelPage(Executor& executor, std::shared_ptr<PortStore> store, QWidget* parent = nullptr);
    ~PanelPage() override;

    const PortListState& state() const { return state_; }
    // The footer shares the list's state; it replaces the empty footer row.
    PortListState& sharedState() { return state_; }
    void setFooter(PanelFooter* footer);
    PanelFooter* footer() const { return footer_; }
    QLineEdit* searchField() const { return search_; }
    // The row chosen with the arrow keys; the list scrolls it into view.
    void setSelection(std::optional<RowId> rowId);
    PanelCommands& commands() { return *commands_; }
    GroupedPortList* list() const { return list_; }
    // The stacks' rows in order, and the recent-activity section.
    std::vector<StackRow*> stackRows() const { return stackRows_.views(); }
    RecentSection* recentSection() const { return recentSection_; }
    // Brings what changed while the panel was closed up to date, before it measures itself to open.
    void catchUp();
    // The most height the panel may take on its screen: past it the blocks between the chips and
    // the footer scroll.
    void setHeightLimit(int height);
    FittingScrollArea* body() const { return body_; }

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fitBody();
    void revealRow(const RowId& rowId);
    // Opens the menu of the row the keys act on (the Menu key, Shift+F10); false without one.
    bool popUpSelectedMenu();
    void rebuildList();
    void updateBlocks();
    void updateChips(const PanelLists& lists);
    void updateStacks();
    void updateRecent();
    void easeRecent(int heightBefore);
    void stateChanged();
    void menuOpenChanged(bool open);

    Executor& executor_;
    std::shared_ptr<PortStore> store_;
    PortListState state_;
    QLineEdit* search_ = nullptr;
    FittingScrollArea* body_ = nullptr;
    int heightLimit_ = QWIDGETSIZE_MAX;
    QVBoxLayout* middle_ = nullptr; // holds the list or the empty state
    QWidget* footerRow_ = nullptr;
    PanelFooter* footer_ = nullptr;
    QWidget* empty_ = nullptr;
    GroupedPortList* list_ = nullptr;
    QWidget* stacks_ = nullptr;
    QWidget* recent_ = nullptr;
    QWidget* errorBanner_ = nullptr;
    QLabel* errorText_ = nullptr;
    QWidget* clear_ = nullptr;
    CountBadge* count_ = nullptr;
    QWidget* chips_ = nullptr;
    QHBoxLayout* chipsRow_ = nullptr;
    std::vector<QPointer<CapsuleButton>> chipButtons_; // as placed in chipsRow_
    QPointer<ChipHighlight> chipHighlight_;
    std::vector<PortFilter> shownChips_;
    std::optional<std::tuple<std::vector<PortFilter>, PortFilter, size_t, bool>> shownChipsLook_;
    QVBoxLayout* stacksInside_ = nullptr;
    PanelSectionHeader* stacksHeader_ = nullptr;
    KeyedViews<StackRow> stackRows_;
    RecentSection* recentSection_ = nullptr;
    QPointer<QVariantAnimation> recentEase_; // the section's expand or collapse under way
    std::unique_ptr<PanelCommands> commands_;
    WhenShown* rebuild_ = nullptr;
    WhenShown* blocks_ = nullptr;
    bool settingQuery_ = false;
    bool easeRecent_ = false;  // the next update of the recent section follows its expand or collapse
    bool easeShowAll_ = false; // the next update of the recent section follows its show-all switch
    std::optional<RowId> shownSelection_; // the selected row as of the last rebuild
    std::vector<Subscription> subscriptions_;
};

} // namespace quaymark
