/*
 * Tests of the overview page's pure helpers. They cover the greeting by hour, the listening
 * summary, the four stat tiles, which entries become running cards and how many of each block
 * show, card pills and health dots, event text, relative times, and the column count for a width.
 * The helpers take sections, health maps and times as plain values, so no store or executor is
 * needed.
 */
#include "ui/window/parts/overview_model.h"

#include <gtest/gtest.h>

namespace quaymark {

namespace {

// Builds a bare entry whose command is named after its pid. It has no folder, is local-only unless
// exposed, and lists any extra ports in otherPorts.
RowEntry entry(int32_t pid, int64_t port, bool isWeb, std::vector<int64_t> others = {},
               bool exposed = false) {
    RowEntry e;
    e.port.pid = pid;
    e.port.port = port;
    e.port.command = "proc" + std::to_string(pid);
    e.port.isExposed = exposed;
    e.otherPorts = std::move(others);
    e.isWeb = isWeb;
    return e;
}

// Pids count up from 100 and ports from 3000, together.
std::vector<RowEntry> webEntries(int count) {
    std::vector<RowEntry> rows;
    for (int i = 0; i < count; ++i) {
        rows.push_back(entry(100 + i, 3000 + i, true));
    }
    return rows;
}

} // namespace

TEST(OverviewModel, GreetingFollowsTheHour) {
    // Hours 5–11 read morning and 12–16 afternoon; both 17–23 and 0–4 read evening.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "Good evening"},    {4, "Good evening"},    {5, "Good morning"},  {11, "Good morning"},
        {12, "Good afternoon"}, {16, "Good afternoon"}, {17, "Good evening"}, {23, "Good evening"},
    };
    for (const auto& [hour, text] : cases) {
        EXPECT_EQ(overviewGreeting(hour), text) << hour;
    }
}

TEST(OverviewModel, SummaryCountsEveryEntryOfEverySection) {
    // Entries are summed across sections, with a singular sentence for exactly one.
    const std::vector<std::pair<std::vector<PortSection>, std::string>> cases = {
        {{}, "Nothing is listening right now."},
        {{{PortGroup::other, {entry(1, 22, false)}}}, "1 server is listening on this computer."},
        {{{PortGroup::web, webEntries(2)}, {PortGroup::other, {entry(1, 22, false)}}},
         "3 servers are listening on this computer."},
    };
    for (const auto& [sections, text] : cases) {
        EXPECT_EQ(listeningSummary(sections), text);
    }
}

TEST(OverviewModel, TilesWithNothingListeningReadZeroAndOnlyTheExposedTileKeepsItsDetail) {
    // With no sections, all four tiles read 0. Only the exposed tile keeps a fixed detail line,
    // and it opens no page.
    std::vector<StatTile> tiles = overviewStatTiles({}, {});
    ASSERT_EQ(tiles.size(), 4u);
    const std::vector<std::tuple<std::string, std::optional<std::string>, std::optional<SidebarItem>>>
        expected = {
            {"Listening", std::nullopt, SidebarItem::allPorts()},
            {"Web servers", std::nullopt, SidebarItem::group(PortGroup::web)},
            {"Databases & services", std::nullopt, SidebarItem::group(PortGroup::services)},
            {"Exposed to network", "Reachable from your LAN", std::nullopt},
        };
    for (size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i].value, 0u) << i;
        EXPECT_EQ(tiles[i].title, std::get<0>(expected[i]));
        EXPECT_EQ(tiles[i].detail, std::get<1>(expected[i])) << i;
        EXPECT_EQ(tiles[i].target, std::get<2>(expected[i])) << i;
    }
}

TEST(OverviewModel, TilesCountSectionsRespondingWebEntriesAndExposedPorts) {
    std::vector<RowEntry> web = webEntries(3);
    // A 404 counts as responding but a 500 does not. Health recorded for a non-web entry is
    // ignored, so the web tile shows 1 responding out of 3.
    std::map<RowId, Health> health = {
        {web[0].id(), Health::responding(404)},
        {web[1].id(), Health::serverError(500)},
        {RowId(7, 5432), Health::responding(200)}, // not web: never counted
    };
    std::vector<PortSection> sections = {
        {PortGroup::web, web},
        {PortGroup::services, {entry(7, 5432, false, {}, true), entry(8, 6379, false)}},
        {PortGroup::other, {entry(9, 22, false, {}, true)}},
    };
    std::vector<StatTile> tiles = overviewStatTiles(sections, health);
    // Listening is 6 = 3 + 2 + 1 entries, web is 3 and services is 2. Exposed is 2, from ports
    // 5432 and 22.
    const std::vector<std::pair<size_t, std::optional<std::string>>> expected = {
        {6, std::nullopt}, {3, "1 responding"}, {2, std::nullopt}, {2, "Reachable from your LAN"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(tiles[i].value, expected[i].first) << tiles[i].title;
        EXPECT_EQ(tiles[i].detail, expected[i].second) << tiles[i].title;
    }

    health.clear();
    // With no health recorded, the web tile still gets a detail line, reading 0 responding.
    EXPECT_EQ(overviewStatTiles(sections, health)[1].detail, "0 responding");
}

TEST(OverviewModel, EntriesFollowSectionOrderAndTheBlocksKeepTheirLimits) {
    std::vector<PortSection> sections = {
        {PortGroup::web, webEntries(10)},
        {PortGroup::services, {entry(7, 5432, false)}},
        {PortGroup::other, {entry(7, 9000, false), entry(9, 22, false)}},
    };
    // Thirteen entries, taken in section order, are cut to twelve cards, so the last one, pid 9 on
    // port 22, is dropped.
    std::vector<RowEntry> cards = firstItems(overviewEntries(sections), kOverviewRunningCards);
    ASSERT_EQ(cards.size(), 12u);
    EXPECT_EQ(cards[0].id(), RowId(100, 3000));
    EXPECT_EQ(cards[9].id(), RowId(109, 3009));
    EXPECT_EQ(cards[10].id(), RowId(7, 5432)); // one process in two sections gives two cards
    EXPECT_EQ(cards[11].id(), RowId(7, 9000));

    // Each case gives the count, the limit and the number shown. firstItems keeps min(count,
    // limit), which puts the event limit at 6 and the stack limit at 4.
    const std::vector<std::tuple<size_t, size_t, size_t>> limits = {
        {7, kOverviewEvents, 6}, {3, kOverviewEvents, 3}, {5, kOverviewStacks, 4}, {0, kOverviewStacks, 0}};
    for (const auto& [count, limit, shown] : limits) {
        std::vector<int> items(count);
        EXPECT_EQ(firstItems(items, limit).size(), shown) << count << " of " << limit;
    }
}

TEST(OverviewModel, RunningCardShowsThreePillsAndADotOnlyForKnownWebHealth) {
    RowEntry five = entry(1, 3000, true, {3001, 3002, 3003, 3004});
    // A card shows three pills at most: the entry's own port marked first, then its other ports in
    // order.
    EXPECT_EQ(runningPills(five), (std::vector<RunningPill>{{3000, true}, {3001, false}, {3002, false}}));
    EXPECT_EQ(runningPills(entry(1, 80, false)), (std::vector<RunningPill>{{80, true}}));

    // Each case gives whether the entry is web, its recorded health and the expected dot. Only a
    // web entry with a known result gets a dot; unknown or missing health gets none.
    const std::vector<std::tuple<bool, std::optional<Health>, std::optional<Health>>> cases = {
        {true, Health::noResponse(), Health::noResponse()},
        {true, Health::serverError(502), Health::serverError(502)},
        {true, Health::unknown(), std::nullopt},
        {true, std::nullopt, std::nullopt},
        {false, Health::responding(200), std::nullopt},
    };
    for (const auto& [isWeb, record, dot] : cases) {
        RowEntry e = entry(1, 3000, isWeb);
        std::map<RowId, Health> health;
        if (record) {
            health[e.id()] = *record;
        }
        EXPECT_EQ(runningCardHealth(e, health), dot) << isWeb;
    }
}

TEST(OverviewModel, EventSummaryListsThePortAndItsOthers) {
    // Each case gives started, the port, the other ports and the text. Missing and empty other
    // ports read the same.
    const std::vector<std::tuple<bool, int64_t, std::optional<std::vector<int64_t>>, std::string>> cases = {
        {false, 80, std::vector<int64_t>{443}, "Stopped on 80, 443"},
        {true, 3000, std::nullopt, "Started on 3000"},
        {true, 5173, std::vector<int64_t>{}, "Started on 5173"},
    };
    for (const auto& [started, port, others, text] : cases) {
        PortEvent event;
        event.started = started;
        event.port = port;
        event.otherPorts = others;
        EXPECT_EQ(eventSummary(event), text);
    }
}

TEST(OverviewModel, RelativeTimeUsesTheLargestWholeUnit) {
    // Now is placed 100 days past the epoch, so every subtraction stays a valid date.
    const Date now = Date{} + std::chrono::hours(24 * 100);
    // Units round down, so 3599 s reads 59 min. and 15 days reads 2 wk. A time in the future reads
    // 0 sec.
    const std::vector<std::pair<std::chrono::seconds, std::string>> cases = {
        {std::chrono::seconds(-5), "0 sec. ago"},   {std::chrono::seconds(59), "59 sec. ago"},
        {std::chrono::seconds(60), "1 min. ago"},   {std::chrono::seconds(3599), "59 min. ago"},
        {std::chrono::hours(5), "5 hr. ago"},       {std::chrono::hours(24), "1 day ago"},
        {std::chrono::hours(24 * 6), "6 days ago"}, {std::chrono::hours(24 * 15), "2 wk. ago"},
    };
    for (const auto& [age, text] : cases) {
        EXPECT_EQ(shortRelativeTime(now - age, now), text);
    }
}

TEST(OverviewModel, AdaptiveColumnsFitTheWidthAndNeverDropBelowOne) {
    // Columns are at least 250 wide with 14 between them. Two columns need 2×250+14 = 514 and five
    // would need 1306, so 1200 fits four; any width below 514 gives one.
    const std::vector<std::pair<double, int>> cases = {{0, 1}, {249, 1}, {513, 1}, {514, 2}, {1200, 4}};
    for (const auto& [width, columns] : cases) {
        EXPECT_EQ(adaptiveColumnCount(width, 250, 14), columns) << width;
    }
}

} // namespace quaymark
