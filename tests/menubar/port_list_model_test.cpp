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
    state.selection = "10:3000";
    state.copied = "10:3000";
    state.showRecent = state.showAllRecent = true;
    state.armedKill = "10:3000";
    state.armedStopAll = true;
    state.hovered = "11:5173";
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
    EXPECT_EQ(state.selection, "10:3000");
    EXPECT_EQ(state.copied, "10:3000");
    EXPECT_TRUE(state.showRecent && state.showAllRecent);
    EXPECT_EQ(refreshes, 0);

    state.menuOpenChanged(true, refresh, stop);
    EXPECT_TRUE(state.searchFocused);
    EXPECT_EQ(refreshes, 1);
}
