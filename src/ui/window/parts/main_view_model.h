#pragma once

#include "async/executor.h"
#include "async/observed.h"
#include "async/task.h"
#include "discovery/local_sites.h"
#include "ui/kit/row_entries.h"
#include "ui/window/parts/sidebar_item.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quaymark {

class PortStore;

// A restart asked for from the inspector, which the selection follows: the port number and folder
// of the process restarted, until a new process listens there.
struct RestartFollow {
    RowId fromId; // the row selected when the restart was asked
    int32_t pid = 0;
    int64_t port = 0;
    std::optional<std::string> cwd;
    Date until; // given up on after this
};

// The row of the process that took the port over: another process listening on the same port
// number in the same folder, preferably the row that lists the port first. None while there is
// none.
std::optional<RowId> restartedRowId(const RestartFollow& follow, const std::vector<PortSection>& sections);

// The kinds of page the detail column shows. A page is made anew only when its kind changes, so
// moving between two section pages keeps the one ports page.
enum class PageKind { overview, allPorts, watched, section, stacks, sites, activity };

PageKind pageKind(const SidebarItem& item);

// The main window's navigation state and what it derives from the store. Main thread only; lives
// as long as the window, so closing and reopening keeps page, search and selection.
class MainViewModel : public std::enable_shared_from_this<MainViewModel> {
  public:
    // showWelcome: whether the first-run sheet is to show.
    static std::shared_ptr<MainViewModel> create(std::shared_ptr<PortStore> store, bool showWelcome);
    MainViewModel(const MainViewModel&) = delete;
    MainViewModel& operator=(const MainViewModel&) = delete;

    PortStore& store() const { return *store_; }

    Observed<std::optional<SidebarItem>> selection{SidebarItem::overview()};
    Observed<std::string> query;
    Observed<std::optional<RowId>> selectedPort;
    Observed<std::vector<LocalSites::Site>> sites;
    Observed<bool> isRefreshing{false};
    Observed<bool> showPalette{false};
    Observed<bool> sidebarShown{true};
    Observed<bool> showWelcome;
    // Counts the times the keys were sent to the page (after a palette command showed it).
    Observed<unsigned> pageKeyRequests{0};
    bool reduceMotion = false; // the view keeps it current

    SidebarItem currentItem() const { return quaymark::currentItem(selection.get()); }

    // The visible ports that match the search, in sections; worked out once after each change of
    // the ports, their health, "show all" or the search, however many views ask.
    const std::vector<PortSection>& filteredGroups() const;
    // The filtered sections cut to rows with a watched port; empty sections dropped.
    std::vector<PortSection> watchedGroups() const;
    // What an empty ports page says.
    std::string emptyMessage() const;
    // The sections the given page lists (every page that is not about ports: all of them).
    std::vector<PortSection> groupsFor(const SidebarItem& item) const;
    // The same without a copy where the item shows every section: either the model's own sections
    // or `narrowed`, filled with the item's.
    const std::vector<PortSection>& groupsFor(const SidebarItem& item,
                                              std::vector<PortSection>& narrowed) const;
    // The text an empty ports page of that item shows.
    std::string emptyMessageFor(const SidebarItem& item) const;
    // The window's title and the toolbar's count line.
    std::string title() const { return currentItem().title(); }
    std::string subtitle() const;
    // Every visible port's row, whatever the search holds: the palette has a search of its own.
    std::vector<RowEntry> paletteRows() const;

    // The search field changed: typing on a page that is not a port list opens All Ports.
    void setQuery(std::string text);
    void navigate(SidebarItem item) { selection = item; }
    void showPort(const ListeningPort& port);
    // A restart of the selected port from the inspector: once a new process listens on the same
    // port in the same folder, it is selected, unless another row was selected meanwhile.
    void followRestart(const ListeningPort& port);
    // The keys go to the page now shown, as after the palette showed a page or a port.
    void keysToPage() { pageKeyRequests = pageKeyRequests.get() + 1; }
    void togglePalette() { showPalette = !showPalette.get(); }
    void closePalette() { showPalette = false; }
    void toggleSidebar() { sidebarShown = !sidebarShown.get(); }
    std::string sidebarToggleHelp() const;
    // The welcome sheet went away, however; recording that it was seen is the caller's.
    void welcomeDone() { showWelcome = false; }

    // One scan from the toolbar; presses while one runs are dropped. Busy for the scan plus 0.45 s.
    void refresh();
    // Whether the refresh symbol turns.
    bool refreshSpins() const { return isRefreshing.get() && !reduceMotion; }

    // The local sites, loaded anew each time the window comes on screen.
    void loadSites();
    // Where loadSites reads them; the Herd and Valet folders unless a test says otherwise.
    std::function<std::vector<LocalSites::Site>()> sitesLoader = [] { return LocalSites::allSites(); };

  private:
    MainViewModel(std::shared_ptr<PortStore> store, bool showWelcome);
    static Task<void> refreshSteps(std::shared_ptr<PortStore> store, std::weak_ptr<MainViewModel> model);
    void followScan();

    std::shared_ptr<PortStore> store_;
    TaskHandle refreshTask_;
    std::optional<RestartFollow> follow_;
    std::vector<Subscription> subscriptions_;
    mutable std::optional<std::vector<PortSection>> filtered_;
    mutable std::vector<PortSection> earlier_; // the sections before the last change, until used
};

} // namespace quaymark
