/*
 * Tests of the command palette model. They cover the items it builds for each row, stack, page and
 * global command, how a query's words match those items, arming and confirming a kill, moving the
 * highlight, and the order in which close and the chosen action run. A PaletteModel is built from
 * a store, a list of rows and the three callbacks in Actions. The fixture's callbacks append text
 * to calls, so a test can check what ran and in what order.
 */
#include "async/manual_executor.h"
#include "store/fixture_store.h"
#include "store/store_fixture.h"
#include "ui/kit/row_text.h"
#include "ui/window/palette/palette_model.h"

#include <gtest/gtest.h>

namespace quaymark {

namespace {

std::vector<std::string> ids(const std::vector<PaletteModel::Item>& items) {
    std::vector<std::string> out;
    for (const auto& item : items)
        out.push_back(item.id);
    return out;
}

struct Palette : ::testing::Test {
    ManualExecutor executor;
    FixtureStore fixture{executor, executor.clock()};
    std::shared_ptr<PortStore> store = fixture.store();
    std::vector<std::string> calls;

    // The callbacks are navigate, show and close, each logged as a line in calls.
    PaletteModel::Actions actions() {
        return {[this](SidebarItem page) { calls.push_back("navigate " + page.title()); },
                [this](const ListeningPort& port) { calls.push_back("show " + port.id().text()); },
                [this] { calls.push_back("close"); }};
    }

    // A row with no other ports and the given web flag.
    static RowEntry row(ListeningPort port, bool web) { return {std::move(port), {}, web}; }

    // A web dev server with its command line, and a plain process without one.
    std::vector<RowEntry> twoRows() {
        // Only the web row has a command line; the plain row has none.
        auto web = test::devPort(4321, 3000);
        web.args = "npm run dev";
        return {row(web, true), row(test::devPort(77, 5432, "postgres"), false)};
    }
};

TEST_F(Palette, ItemsPerRowThenStacksPagesRefreshAndFilter) {
    Stack stack;
    stack.name = "shop";
    fixture.setStacks({stack});
    PaletteModel palette(store, twoRows(), actions());
    const auto items = palette.allItems();
    // The web row gets open, show, copy, restart and kill, while the plain row gets only show,
    // copy and kill. Then come one start item per stack, the page links, refresh, and the
    // system-process toggle last.
    const std::vector<std::string> expected = {"open-4321:3000",
                                               "show-4321:3000",
                                               "copy-4321:3000",
                                               "restart-4321:3000",
                                               "kill-4321:3000",
                                               "show-77:5432",
                                               "copy-77:5432",
                                               "kill-77:5432",
                                               "stack-" + stack.id.uuidString(),
                                               "go-Overview",
                                               "go-All Ports",
                                               "go-Watched",
                                               "go-Stacks",
                                               "go-Activity",
                                               "refresh",
                                               "system"};
    EXPECT_EQ(ids(items), expected);
    // Row names come from rowText at the store clock's time.
    const auto name = rowText(test::devPort(77, 5432, "postgres"), store->clock().now()).title;
    EXPECT_EQ(items[6].title, "Copy Address of " + name);
    EXPECT_EQ(items[7].title, "Kill " + name);
    EXPECT_TRUE(items[7].destructive);
    EXPECT_EQ(items[8].title, "Start shop");
    EXPECT_EQ(items[15].title, "Show System Processes");
    EXPECT_EQ(items[14].subtitle, "Ctrl+R");
}

TEST_F(Palette, WordsMatchAnywhereInAnyOrderAndAnyCase) {
    PaletteModel palette(store, twoRows(), actions());
    const auto items = palette.allItems();
    const auto kill = items[4]; // Kill <name>, Port 3000
    struct Case {
        std::string query;
        bool findsKill;
    };
    // Words are split only on spaces. Each word may match any part of an item in any case, and
    // every word must match; "kill\t3000" is a single word and matches nothing.
    const std::vector<Case> cases = {
        {"kill 3000", true},  {"KILL 3000", true},   {"ill 300", true},
        {"3000 kill", true},  {"kill\t3000", false}, // only the space separates words
        {"kill 5432", false},
    };
    for (const auto& c : cases) {
        const auto found = ids(PaletteModel::match(items, c.query));
        EXPECT_EQ(std::ranges::find(found, kill.id) != found.end(), c.findsKill) << c.query;
    }
    // No "Go to" item matches "sites", since Sites is not among the page links.
    for (const auto& item : PaletteModel::match(items, "sites"))
        EXPECT_FALSE(item.title.starts_with("Go to "));
    // Order is kept.
    EXPECT_EQ(ids(PaletteModel::match(items, "port 3000")),
              (std::vector<std::string>{"show-4321:3000", "copy-4321:3000", "restart-4321:3000",
                                        "kill-4321:3000"}));
}

TEST_F(Palette, NoWordsListsTheFirstSixtyOnly) {
    // Lists of 60 and of 61 items both give 60, and a query of only spaces counts as no words.
    for (const std::size_t count : {std::size_t{60}, std::size_t{61}}) {
        std::vector<PaletteModel::Item> items(count);
        for (std::size_t i = 0; i < count; ++i)
            items[i].id = std::to_string(i);
        for (const std::string query : {"", "   "}) {
            const auto listed = PaletteModel::match(items, query);
            ASSERT_EQ(listed.size(), 60u) << count;
            EXPECT_EQ(listed.back().id, "59");
        }
    }
}

TEST_F(Palette, KillNeedsASecondReturnNotARepeatAndMovesOrTypingDisarm) {
    PaletteModel palette(store, twoRows(), actions());
    // Only the web row's kill item matches both words.
    palette.setQuery("kill 3000");
    const auto matched = palette.matches();
    ASSERT_EQ(ids(matched), std::vector<std::string>{"kill-4321:3000"});
    palette.activate(matched);
    EXPECT_EQ(palette.armed(), "kill-4321:3000");
    palette.activate(matched, /*repeat=*/true); // a held Return never confirms
    EXPECT_EQ(palette.armed(), "kill-4321:3000");
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(PaletteModel::armedTitle(matched[0]).starts_with("Press Enter again to kill "));

    // With one match the highlight cannot move, yet the call reports true and disarms the kill.
    EXPECT_TRUE(palette.move(1, 1)); // stays on the last row, but disarms
    EXPECT_EQ(palette.highlighted(), 0);
    EXPECT_EQ(palette.armed(), std::nullopt);
    palette.activate(matched);
    // Typing also disarms, even when the text is the same.
    palette.setQuery("kill 3000");
    EXPECT_EQ(palette.armed(), std::nullopt);

    // The first activation arms the kill and the second confirms it: the palette closes, and no
    // show or navigate call follows.
    palette.activate(matched);
    palette.activate(matched);
    // The stop is a task on the store, never run here: the executor goes with the test.
    EXPECT_EQ(calls, std::vector<std::string>{"close"});
}

TEST_F(Palette, HighlightStopsAtBothEndsAndOutsideTheListNothingRuns) {
    PaletteModel palette(store, twoRows(), actions());
    // An empty list cannot move. With five items, the highlight is clamped at 0 and at 4.
    EXPECT_FALSE(palette.move(1, 0));
    EXPECT_TRUE(palette.move(-1, 5));
    EXPECT_EQ(palette.highlighted(), 0);
    palette.move(9, 5);
    EXPECT_EQ(palette.highlighted(), 4);
    // Activating with no matches runs nothing.
    palette.activate({});
    EXPECT_TRUE(calls.empty());
}

TEST_F(Palette, RunsCloseFirstThenTheCommand) {
    PaletteModel palette(store, twoRows(), actions());
    palette.setQuery("go to stacks");
    palette.activate(palette.matches());
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "navigate Stacks"}));
    calls.clear();
    palette.setQuery("show 5432");
    // Clicking a row runs its item the same way Return does: close first, then the action.
    palette.click(0, palette.matches());
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "show 77:5432"}));

    palette.setQuery("system");
    palette.activate(palette.matches());
    // The toggle flips the store setting, and the rebuilt item list shows the opposite title.
    EXPECT_TRUE(store->showAll.get());
    EXPECT_EQ(palette.allItems().back().title, "Hide System Processes");
}

} // namespace

} // namespace quaymark
