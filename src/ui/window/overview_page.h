#pragma once

#include "async/observed.h"
#include "ui/window/sidebar_item.h"

#include <QScrollArea>

#include <memory>
#include <vector>

class QVBoxLayout;

namespace quaymark {

class HeaderGlow;
class MainViewModel;
class PageHeader;

// The first page of the window: greeting, counts, the running servers, the latest activity and
// the stacks. It keeps no state; every change of what it reads builds its content anew.
class OverviewPage : public QScrollArea {
    Q_OBJECT
  public:
    // entrance: whether the header, tiles and cards fade in (still pictures go without).
    explicit OverviewPage(std::shared_ptr<MainViewModel> model, bool entrance = true,
                          QWidget* parent = nullptr);

    PageHeader* header() const { return header_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void rebuild();
    QWidget* statTiles();
    QWidget* runningBlock();
    QWidget* activityAndStacks();
    QWidget* sectionHeader(const QString& title, const QString& link, SidebarItem target);

    QWidget* appearing(QWidget* item, int order) const;

    std::shared_ptr<MainViewModel> model_;
    bool entrance_;
    HeaderGlow* glow_;
    PageHeader* header_ = nullptr;
    std::vector<Subscription> subscriptions_;
};

// Sets the Overview as the window's first page.
void installOverviewPage();

} // namespace quaymark
