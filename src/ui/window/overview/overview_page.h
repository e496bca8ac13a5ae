#pragma once

#include "async/observed.h"
#include "store/stack.h"
#include "store/uuid.h"
#include "ui/kit/widgets/keyed_views.h"
#include "ui/window/parts/sidebar_item.h"

#include <QScrollArea>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QHBoxLayout;
class QVBoxLayout;

namespace quaymark {

struct WindowParts;
class AdaptiveGrid;
class EmptyPage;
class EventRow;
class HeaderGlow;
class MainViewModel;
class PageHeader;
class RunningCard;
class StackQuickRow;
class StatCard;
class WhenShown;

// The first page of the window: greeting, counts, the running servers, the latest activity and
// the stacks. It keeps no state of its own: every change of what it reads recomputes it, and the
// cards, event rows and stack rows are matched by id so the ones that stay keep their widgets.
class OverviewPage : public QScrollArea {
    Q_OBJECT
  public:
    // entrance: whether the header, tiles and new cards fade in (still pictures go without).
    explicit OverviewPage(std::shared_ptr<MainViewModel> model, bool entrance = true,
                          QWidget* parent = nullptr);

    PageHeader* header() const { return header_; }
    const std::vector<StatCard*>& tiles() const { return tiles_; }
    // In the order shown.
    std::vector<RunningCard*> runningCards() const;
    std::vector<EventRow*> eventRows() const;
    std::vector<StackQuickRow*> stackRows() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // A running card is its own grid cell, or the one item of a wrapper that fades in.
    static RunningCard* cardOf(QWidget* cell);
    void update();
    void updateTiles();
    void updateRunning();
    void updateActivity();
    void updateStacks();
    QWidget* buildTiles();
    QWidget* buildRunning();
    QWidget* buildLower();
    QWidget* sectionHeader(const QString& title, const QString& link, SidebarItem target);
    QWidget* appearing(QWidget* item, int order) const;

    std::shared_ptr<MainViewModel> model_;
    bool entrance_;
    HeaderGlow* glow_;
    PageHeader* header_ = nullptr;
    std::vector<StatCard*> tiles_;
    EmptyPage* quiet_ = nullptr;
    QWidget* running_ = nullptr;
    AdaptiveGrid* grid_ = nullptr;
    KeyedViews<QWidget> cells_;
    QWidget* lower_ = nullptr;
    QWidget* activity_ = nullptr;
    QVBoxLayout* eventList_ = nullptr;
    KeyedViews<EventRow> events_;
    QWidget* stacks_ = nullptr;
    QVBoxLayout* stackList_ = nullptr;
    KeyedViews<StackQuickRow> stackRows_;
    WhenShown* updates_ = nullptr;
    WhenShown* uptimes_ = nullptr;
    std::vector<Subscription> subscriptions_;
};

// Gives the window's parts the Overview as its first page.
void addOverviewPage(WindowParts& parts);

} // namespace quaymark
