#include "store/store_fixture.h"
#include "ui/menubar/port_list_model.h"

#include <gtest/gtest.h>

using namespace quaymark;

TEST(PortListModel, ListHeightCountsRowsAndHeadersUpToTheMaximum) {
    struct Case {
        std::vector<size_t> sections;
        double height;
    };
    const std::vector<Case> cases = {
        {{1}, 84}, {{3, 2}, 312}, {{8}, 434}, {{9}, 440}, {{10}, 440}, {{1, 1, 1}, 240},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listHeight(c.sections), c.height) << c.sections.size();
}

TEST(PortListModel, EmptyStateFollowsQueryAndShowAll) {
    struct Case {
        std::string query;
        bool showAll;
        EmptyState expected;
    };
    const std::vector<Case> cases = {
        {"", false, {"moon.zzz", "No dev servers running", true}},
        {"", true, {"moon.zzz", "Nothing is listening", false}},
        {"xyz", false, {"magnifyingglass", "No ports match “xyz”", false}},
        {"  ", true, {"magnifyingglass", "No ports match “  ”", false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(emptyState(c.query, c.showAll), c.expected) << c.query;
}

TEST(PortListModel, CloseDropsTransientMarksAndKeepsTheRest) {
    PortListState state;
    state.query = "web";
    state.selection = RowId(10, 3000);
    state.copied = RowId(10, 3000);
    state.showRecent = state.showAllRecent = true;
    state.armedKill = RowId(10, 3000);
    state.armedStopAll = true;
    state.hovered = RowId(11, 5173);
    state.isRecordingHotKey = true;
    int refreshes = 0, recordingsStopped = 0;
    auto refresh = [&] { ++refreshes; };
    auto stop = [&] { ++recordingsStopped; };

    state.menuOpenChanged(false, refresh, stop);
    EXPECT_FALSE(state.armedKill);
    EXPECT_FALSE(state.armedStopAll);
    EXPECT_FALSE(state.hovered);
    EXPECT_FALSE(state.isRecordingHotKey);
    EXPECT_EQ(recordingsStopped, 1);
    EXPECT_EQ(state.query, "web");
    EXPECT_EQ(state.selection, RowId(10, 3000));
    EXPECT_EQ(state.copied, RowId(10, 3000));
    EXPECT_TRUE(state.showRecent && state.showAllRecent);
    EXPECT_EQ(refreshes, 0);

    state.menuOpenChanged(true, refresh, stop);
    EXPECT_TRUE(state.searchFocused);
    EXPECT_EQ(refreshes, 1);
}

namespace {

// A web server (a dev process), a database and a second dev process, as the store lists them.
struct ListFixture : quaymark::test::StoreFixture {
    PortListState state;
    ListFixture() {
        makeStore();
        auto db = quaymark::test::devPort(30, 5432, "postgres", "/var/lib/postgresql");
        scan({quaymark::test::devPort(10, 3000, "node", "/home/dev/shop"), db,
              quaymark::test::devPort(20, 5173, "vite", "/home/dev/blog")});
    }
    std::vector<RowId> rowIds() const {
        std::vector<RowId> ids;
        for (const auto& row : navigableRows(*store, state))
            ids.push_back(row.id());
        return ids;
    }
    std::optional<int64_t> selected() const {
        auto port = selectedPort(*store, state);
        return port ? std::optional<int64_t>(port->port) : std::nullopt;
    }
};

} // namespace

TEST(PortListModel, DerivedListsFollowSearchAndChipInSectionOrder) {
    ListFixture f;
    EXPECT_EQ(f.rowIds(),
              (std::vector<RowId>{RowId(10, 3000), RowId(20, 5173), RowId(30, 5432)})); // web, then services
    f.state.query = "vite";
    EXPECT_EQ(f.rowIds(), (std::vector<RowId>{RowId(20, 5173)}));
    f.state.query = "  "; // blanks match every port
    EXPECT_EQ(f.rowIds().size(), 3u);
    f.state.query = "";
    f.state.filter = PortFilter::services;
    EXPECT_EQ(f.rowIds(), (std::vector<RowId>{RowId(30, 5432)}));
    EXPECT_EQ(searchedPorts(*f.store, f.state).size(), 3u);
}

TEST(PortListModel, SelectedPortFallsBackToTheFirstRowOnlyWhileSearching) {
    struct Case {
        const char* what;
        std::optional<RowId> selection;
        std::string query;
        std::optional<int64_t> expected;
    };
    const std::vector<Case> cases = {
        {"listed selection", RowId(20, 5173), "", 5173},
        {"nothing selected, no search", std::nullopt, "", std::nullopt},
        {"gone selection, no search", RowId(99, 8080), "", std::nullopt},
        {"gone selection, search", RowId(99, 8080), "o", 3000},
        {"blank search", std::nullopt, "  ", 3000},
        {"search matching nothing", RowId(20, 5173), "xyz", std::nullopt},
    };
    for (const auto& c : cases) {
        ListFixture f;
        f.state.selection = c.selection;
        f.state.query = c.query;
        EXPECT_EQ(f.selected(), c.expected) << c.what;
    }
}
