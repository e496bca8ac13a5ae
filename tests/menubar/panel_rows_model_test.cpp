#include "store/port_store_test_access.h"
#include "store/store_fixture.h"
#include "ui/kit/row_entries.h"
#include "ui/menubar/panel_rows_model.h"

#include <gtest/gtest.h>

using namespace quaymark;
using namespace std::chrono_literals;

TEST(PanelRows, TagsShowTwoPortsAndAnOverflowWithItsHelp) {
    struct Case {
        std::vector<int64_t> numbers;
        std::vector<PortTag> expected;
    };
    const std::vector<Case> cases = {
        {{3000}, {{"3000", "", "Port 3000"}}},
        {{3000, 3001}, {{"3000", "", "Port 3000"}, {"3001", "", "Port 3001"}}},
        {{3000, 3001, 3002}, {{"3000", "", "Port 3000"}, {"3001", "", "Port 3001"}, {"+1", "3002", ""}}},
        {{1, 2, 3, 4}, {{"1", "", "Port 1"}, {"2", "", "Port 2"}, {"+2", "3, 4", ""}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(portTags(c.numbers), c.expected) << c.numbers.size();
    // Collapsed for a row short of room: the first number, and the rest in the overflow tag.
    EXPECT_EQ(portTags({3000, 3001, 3002}, 1),
              (std::vector<PortTag>{{"3000", "", "Port 3000"}, {"+2", "3001, 3002", ""}}));
    EXPECT_EQ(portTags({3000}, 1), (std::vector<PortTag>{{"3000", "", "Port 3000"}}));
}

TEST(PanelRows, RowStatesFollowHoverSelectionArmAndCopy) {
    quaymark::test::StoreFixture f;
    f.makeStore();
    auto web = quaymark::test::devPort(10, 3000, "vite", "/home/dev/shop");
    web.agent = "codex-cli";
    auto db = quaymark::test::devPort(30, 5432, "postgres", "/var/lib/postgresql");
    db.isExposed = true;
    auto w2 = web, w3 = web;
    w2.port = 3001;
    w3.port = 3002;
    f.scan({web, w2, w3, db});
    PortListState state;
    auto sections = portSections(f.store->visiblePorts(), *f.store);
    ASSERT_EQ(sections.size(), 2u);
    const RowEntry& webRow = sections[0].rows.at(0);
    const RowEntry& dbRow = sections[1].rows.at(0);

    auto idle = portRowModel(webRow, *f.store, state);
    EXPECT_FALSE(idle.showsActions);
    EXPECT_EQ(idle.tags.size(), 3u);
    EXPECT_EQ(idle.tags[2].help, "3002");
    EXPECT_EQ(idle.copyTitle, "Copy URL");
    EXPECT_FALSE(idle.healthDot); // never probed
    ASSERT_EQ(idle.badges.size(), 1u);
    EXPECT_EQ(idle.badges[0].image, "logo-openai");
    EXPECT_EQ(idle.badges[0].help, "Started by codex-cli");
    EXPECT_EQ(idle.armedTitle, "Kill");

    state.hovered = RowId(10, 3000);
    state.copied = RowId(10, 3000);
    auto active = portRowModel(webRow, *f.store, state);
    EXPECT_TRUE(active.showsActions);
    EXPECT_EQ(active.tags, (std::vector<PortTag>{{"3000", "", "Port 3000"}}));
    EXPECT_EQ(active.copyTitle, "Copied");
    EXPECT_EQ(active.copySymbol, "checkmark");

    state.hovered.reset();
    state.armedKill = RowId(30, 5432);
    auto armed = portRowModel(dbRow, *f.store, state);
    EXPECT_TRUE(armed.isArmed && armed.showsActions);
    EXPECT_EQ(armed.copyTitle, "Copy Address (localhost:5432)");
    ASSERT_EQ(armed.badges.size(), 1u);
    EXPECT_EQ(armed.badges[0].accessibilityLabel, "Exposed to network");

    state.armedKill.reset();
    state.selection = RowId(30, 5432);
    EXPECT_TRUE(portRowModel(dbRow, *f.store, state).showsActions);
}

TEST(PanelRows, HealthDotOnlyForKnownHealthOfWebRows) {
    struct Case {
        std::optional<Health> health;
        bool dot;
    };
    const std::vector<Case> cases = {{std::nullopt, false},
                                     {Health::unknown(), false},
                                     {Health::noResponse(), true},
                                     {Health::responding(200), true}};
    for (const auto& c : cases) {
        quaymark::test::StoreFixture f;
        f.makeStore();
        f.scan({quaymark::test::devPort(10, 3000, "vite", "/home/dev/shop")});
        if (c.health) PortStoreTestAccess::set(f.store->health, {{RowId(10, 3000), *c.health}});
        auto sections = portSections(f.store->visiblePorts(), *f.store);
        auto row = portRowModel(sections.at(0).rows.at(0), *f.store, PortListState{});
        EXPECT_EQ(row.healthDot.has_value(), c.dot);
    }
}

TEST(PanelStacks, CountAndTooltip) {
    Stack stack;
    EXPECT_EQ(stackCommandCount(stack), "0 commands");
    stack.commands = {{"npm run dev", "/home/dev/shop"}};
    EXPECT_EQ(stackCommandCount(stack), "1 command");
    stack.commands.push_back({"vite", "/home/dev/blog"});
    EXPECT_EQ(stackCommandCount(stack), "2 commands");
    EXPECT_EQ(stackTooltip(stack), "npm run dev\nvite");
}

TEST(PanelRecent, ShownEventsHeightsAndShowAll) {
    std::vector<PortEvent> events(50);
    EXPECT_EQ(shownEvents(events, false).size(), 6u);
    EXPECT_EQ(shownEvents(events, true).size(), 30u);
    EXPECT_EQ(shownEvents({events.begin(), events.begin() + 3}, true).size(), 3u);
    EXPECT_EQ(recentListHeight(6, 2), 240);
    EXPECT_EQ(recentListHeight(3, 1), 136);
    struct Case {
        size_t stored;
        bool showAll;
        std::optional<std::string> title;
    };
    const std::vector<Case> cases = {{6, false, std::nullopt},
                                     {7, false, "Show all (7)"},
                                     {50, false, "Show all (30)"},
                                     {50, true, "Show less"}};
    for (const auto& c : cases)
        EXPECT_EQ(showAllTitle(c.stored, c.showAll), c.title) << c.stored;
}

// The recent list's lines keep their keys across updates: a day by its date, an event by its id;
// an id met again on the list gets the number of its turn.
TEST(PanelRecent, LinesAreKeyedByDayAndEventId) {
    PortEvent first, second;
    const Date today(std::chrono::seconds(1'700'000'000));
    const std::vector<EventDay> days = {{today, {first, second, first}}, {today - 24h, {second}}};
    const auto lines = recentLines(days);
    std::vector<std::string> keys;
    for (const auto& line : lines)
        keys.push_back(line.key);
    const std::string a = first.id.uuidString(), b = second.id.uuidString();
    EXPECT_EQ(keys, (std::vector<std::string>{"day 1700000000", a, b, a + " 2", "day 1699913600", b + " 2"}));
    EXPECT_EQ(lines[0].event, nullptr);
    EXPECT_EQ(lines[3].event, &days[0].events[2]);
    EXPECT_EQ(lines[5].day, today - 24h);
    EXPECT_EQ(lines[5].event, &days[1].events[0]);
}

TEST(PanelRecent, EventTexts) {
    PortEvent stop;
    stop.port = 3000;
    stop.otherPorts = std::vector<int64_t>{5173};
    EXPECT_EQ(eventDetail(stop), "Stopped on 3000, 5173");
    PortEvent start;
    start.started = true;
    start.port = 8080;
    EXPECT_EQ(eventDetail(start), "Started on 8080");

    const Date now = Date(std::chrono::seconds(1'800'000'000));
    struct Case {
        std::chrono::seconds ago;
        std::string text;
    };
    const std::vector<Case> cases = {
        {30s, "30 sec. ago"}, {5min, "5 min. ago"}, {3h, "3 hr. ago"}, {std::chrono::hours(24), "yesterday"}};
    for (const auto& c : cases)
        EXPECT_EQ(eventTime(now - c.ago, now), c.text);
    EXPECT_EQ(eventTooltip(now, {"UTC", "en_US"}), "Jan 15, 2027, 8:00\u202fAM");
    // The user's locale, as the activity page's.
    EXPECT_EQ(eventTooltip(now, {"Europe/Berlin", "de_DE"}), "15.01.2027, 09:00");
}
