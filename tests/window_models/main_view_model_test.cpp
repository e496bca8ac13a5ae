/*
 * Tests of the main window's view model against a store fed by fixture scans. They cover which
 * sidebar page is current, the title, subtitle and empty messages, search filtering, following a
 * restarted process, and the refresh button's busy window. Each TEST_F gets a new fixture, store
 * and model, so no state passes between tests. Ports arrive only through fixture.scan, and time
 * and queued work move only when a test drives fixture.executor.
 */
#include "store/store_fixture.h"
#include "ui/window/parts/main_view_model.h"
#include "ui/window/parts/sidebar_model.h"

#include <gtest/gtest.h>

namespace quaymark {

namespace {

using namespace std::chrono_literals;
using test::devPort;

struct MainView : ::testing::Test {
    test::StoreFixture fixture;
    std::shared_ptr<PortStore> store = fixture.makeStore();
    // The model reads the same store that the fixture scans into and that the tests change
    // directly.
    std::shared_ptr<MainViewModel> model = MainViewModel::create(store, true);

    // A web process on 3000 and 3001, another web process, and a database.
    void scanTypical() {
        // Four ports come from three processes, and pid 10 owns both 3000 and 3001 in one folder;
        // the subtitle test shows those two ports as a single row.
        ListeningPort db = devPort(30, 5432, "postgres", "/");
        fixture.scan({devPort(10, 3000, "node", "/home/dev/shop"),
                      devPort(10, 3001, "node", "/home/dev/shop"),
                      devPort(20, 5173, "vite", "/home/dev/blog"), db});
    }
};

TEST_F(MainView, AFreshWindowShowsTheOverviewWithNothingListening) {
    EXPECT_EQ(model->currentItem(), SidebarItem::overview());
    EXPECT_EQ(model->title(), "Overview");
    EXPECT_EQ(model->subtitle(), "0 listening");
    EXPECT_TRUE(model->showWelcome.get());
    // Even with no selection at all, the window still reads as the overview.
    model->selection = std::nullopt;
    EXPECT_EQ(model->title(), "Overview");
}

TEST_F(MainView, TypingOpensAllPortsOnlyFromPagesThatAreNotPortListsAndClearingNeverMoves) {
    const std::vector<std::pair<SidebarItem, SidebarItem>> cases = {
        {SidebarItem::overview(), SidebarItem::allPorts()},
        {SidebarItem::stacks(), SidebarItem::allPorts()},
        {SidebarItem::sites(), SidebarItem::allPorts()},
        {SidebarItem::activity(), SidebarItem::allPorts()},
        {SidebarItem::watched(), SidebarItem::watched()},
        {SidebarItem::group(PortGroup::other), SidebarItem::group(PortGroup::other)},
        {SidebarItem::allPorts(), SidebarItem::allPorts()},
    };
    // Each case starts from an empty query, so the first letter typed is what may change the page;
    // clearing afterwards must leave the page where typing put it.
    for (const auto& [from, to] : cases) {
        model->setQuery("");
        model->selection = from;
        model->setQuery("a");
        EXPECT_EQ(model->currentItem(), to) << from.title();
        model->setQuery("");
        EXPECT_EQ(model->currentItem(), to) << from.title();
    }
    // With no selection, typing still opens All Ports.
    model->selection = std::nullopt;
    model->setQuery("x");
    EXPECT_EQ(model->currentItem(), SidebarItem::allPorts());
}

TEST_F(MainView, SubtitleCountsTheRowsOfThePageItIsAbout) {
    scanTypical();
    // Watching 3001 marks the pid 10 row, so the Watched page counts that one row.
    store->toggleWatch(devPort(10, 3001));
    // Four scanned ports make three rows, so the pages that show everything read 3. The web group
    // holds the pid 10 and pid 20 rows, and the services group holds the database.
    const std::vector<std::pair<SidebarItem, std::string>> cases = {
        {SidebarItem::overview(), "3 listening"},
        {SidebarItem::allPorts(), "3 listening"},
        {SidebarItem::stacks(), "3 listening"},
        {SidebarItem::activity(), "3 listening"},
        {SidebarItem::watched(), "1 listening"},
        {SidebarItem::group(PortGroup::web), "2 listening"},
        {SidebarItem::group(PortGroup::services), "1 listening"},
        {SidebarItem::group(PortGroup::other), "0 listening"},
    };
    for (const auto& [item, subtitle] : cases) {
        model->selection = item;
        EXPECT_EQ(model->subtitle(), subtitle) << item.title();
    }
}

TEST_F(MainView, EmptyMessagesFollowSearchAndSystemProcesses) {
    struct Case {
        std::string query;
        bool showAll;
        SidebarItem item;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"", false, SidebarItem::allPorts(), "No dev servers running"},
        {"", true, SidebarItem::allPorts(), "Nothing is listening"},
        {" zz ", false, SidebarItem::allPorts(), "No ports match \u201c zz \u201d"},
        {"zz", false, SidebarItem::group(PortGroup::web), "No ports match \u201czz\u201d"},
        {"zz", false, SidebarItem::watched(), "No watched ports are running"},
    };
    for (const auto& c : cases) {
        // The query is assigned directly rather than through setQuery, so the page does not move
        // while messages are checked. The quoted text keeps its spaces, and the Watched message
        // ignores the query.
        model->query = c.query;
        store->showAll = c.showAll;
        EXPECT_EQ(model->emptyMessageFor(c.item), c.expected) << c.query;
    }
}

TEST_F(MainView, SearchFiltersPagesButNotThePalette) {
    scanTypical();
    model->setQuery("blog");
    // Only the pid 20 row's folder contains "blog", yet the palette still lists all three rows.
    EXPECT_EQ(Sidebar::totalRows(model->filteredGroups()), 1);
    EXPECT_EQ(model->paletteRows().size(), 3u);
    model->setQuery("nothing-matches");
    // Groups left with no rows are dropped entirely, and the subtitle counts only the filtered
    // rows.
    EXPECT_TRUE(model->filteredGroups().empty());
    EXPECT_EQ(model->subtitle(), "0 listening");
}

TEST_F(MainView, ShowPortSelectsItOnAllPortsAndPaletteAndSidebarToggle) {
    model->selection = SidebarItem::stacks();
    // Showing a port selects its row and switches to All Ports from any page, here from Stacks.
    model->showPort(devPort(10, 3000));
    EXPECT_EQ(model->selectedPort.get(), RowId(10, 3000));
    EXPECT_EQ(model->currentItem(), SidebarItem::allPorts());

    model->togglePalette();
    EXPECT_TRUE(model->showPalette.get());
    model->togglePalette();
    EXPECT_FALSE(model->showPalette.get());

    EXPECT_EQ(model->sidebarToggleHelp(), "Hide sidebar (Ctrl+Super+S)");
    model->toggleSidebar();
    EXPECT_FALSE(model->sidebarShown.get());
    EXPECT_EQ(model->sidebarToggleHelp(), "Show sidebar (Ctrl+Super+S)");
}

TEST(RestartFollow, FindsAnotherProcessOnThePortInTheSameFolder) {
    // This follows pid 10 on port 3000 in the shop folder. A match must be a different process on
    // that port in that same folder; devPort without a folder counts as that folder, as the
    // new-process case shows.
    const RestartFollow follow{RowId(10, 3000), 10, 3000, "/home/dev/shop", {}};
    const auto sections = [](std::vector<ListeningPort> ports) {
        PortSection web{PortGroup::web, {}};
        for (auto& p : ports)
            web.rows.push_back({p, {}, true});
        return std::vector<PortSection>{web};
    };
    // This row's own port is 3005, but it also listens on 3000, so it matches; the result is the
    // row's own id, not one built from port 3000.
    RowEntry listedLater{devPort(12, 3005), {3000}, true};
    const struct {
        const char* name;
        std::vector<PortSection> sections;
        std::optional<RowId> expected;
    } cases[] = {
        {"the old process still", sections({devPort(10, 3000)}), std::nullopt},
        {"another folder", sections({devPort(11, 3000, "node", "/home/dev/blog")}), std::nullopt},
        {"another port", sections({devPort(11, 3001)}), std::nullopt},
        {"the new process", sections({devPort(10, 3000), devPort(11, 3000)}), RowId(11, 3000)},
        {"listed after its first port", {{PortGroup::web, {listedLater}}}, RowId(12, 3005)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(restartedRowId(follow, c.sections), c.expected) << c.name;
}

TEST_F(MainView, TheSelectionFollowsARestartedPortOnceItListensAgain) {
    const ListeningPort old = devPort(10, 3000);
    fixture.scan({old});
    model->selectedPort = old.id();
    // The follow is armed while the old process is still listed, and the empty scan that follows
    // does not end it.
    model->followRestart(old);
    fixture.scan({});
    // The same port in another folder is not a restart, so the selection stays on the old row id.
    fixture.scan({devPort(20, 3000, "node", "/home/dev/blog")});
    EXPECT_EQ(model->selectedPort.get(), RowId(10, 3000));
    fixture.scan({devPort(11, 3000)});
    EXPECT_EQ(model->selectedPort.get(), RowId(11, 3000));
    // Followed once: the next restart of another process is not followed unasked.
    fixture.scan({devPort(12, 3000)});
    EXPECT_EQ(model->selectedPort.get(), RowId(11, 3000));

    // Another row chosen meanwhile, or a process that takes too long, is left alone.
    model->followRestart(devPort(11, 3000));
    // Choosing another row while the follow is armed leaves the new choice in place when the
    // restart appears.
    model->selectedPort = std::optional(RowId(30, 5432));
    fixture.scan({devPort(13, 3000)});
    EXPECT_EQ(model->selectedPort.get(), RowId(30, 5432));
    model->selectedPort = std::optional(RowId(13, 3000));
    model->followRestart(devPort(13, 3000));
    // Three minutes without the port coming back ends the follow, so pid 14 is not picked up.
    fixture.executor.advance(std::chrono::minutes(3));
    fixture.scan({devPort(14, 3000)});
    EXPECT_EQ(model->selectedPort.get(), RowId(13, 3000));
}

TEST_F(MainView, PagesKeepTheirKindAcrossSectionsOnly) {
    // All group pages share one kind, and that kind is distinct from both All Ports and Watched.
    EXPECT_EQ(pageKind(SidebarItem::group(PortGroup::web)), pageKind(SidebarItem::group(PortGroup::other)));
    EXPECT_NE(pageKind(SidebarItem::allPorts()), pageKind(SidebarItem::watched()));
    EXPECT_NE(pageKind(SidebarItem::allPorts()), pageKind(SidebarItem::group(PortGroup::web)));
}

TEST_F(MainView, RefreshDropsPressesWhileBusyForTheScanAndFourHundredFiftyMilliseconds) {
    for (bool reduceMotion : {false, true}) {
        model->reduceMotion = reduceMotion;
        // Scans are counted per pass, since both passes share the fixture's counter.
        const int before = fixture.scans;
        model->refresh();
        model->refresh(); // dropped
        EXPECT_TRUE(model->isRefreshing.get());
        EXPECT_EQ(model->refreshSpins(), !reduceMotion);
        // This runs the queued refresh; releaseAllJobs then lets the held scan finish, and the
        // next runReady delivers its result.
        fixture.executor.runReady();
        fixture.executor.releaseAllJobs(); // the scan
        fixture.executor.runReady();
        EXPECT_EQ(fixture.scans, before + 1);
        // The scan is done, but the button stays busy for a minimum time.
        EXPECT_TRUE(model->isRefreshing.get());
        // After 449 ms the button is still busy and the 450th millisecond ends it. A press in
        // between is dropped rather than queued, since the scan count never rises past one.
        fixture.executor.advance(449ms);
        fixture.executor.runReady();
        model->refresh(); // still dropped
        EXPECT_TRUE(model->isRefreshing.get());
        fixture.executor.advance(1ms);
        fixture.executor.runReady();
        EXPECT_FALSE(model->isRefreshing.get());
        EXPECT_FALSE(model->refreshSpins());
        EXPECT_EQ(fixture.scans, before + 1);
    }
}

} // namespace

} // namespace quaymark
