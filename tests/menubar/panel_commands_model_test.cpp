/*
 * Tests PanelCommands and the panel's filter-chip helpers. PanelCommands turns key presses and
 * clicks into changes of a shared PortListState, and into stops sent through a PortStore. Each
 * test builds the store from fixture ports through CommandsFixture. Time moves only when the
 * fixture executor is advanced, so the arm, copy and stop-all timers fire exactly at those steps.
 * A stop is recognised by the error the store reports, since these test ports cannot be verified.
 */
#include "store/store_fixture.h"
#include "ui/menubar/panel_commands_model.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace quaymark;
using namespace std::chrono_literals;

namespace {

// Three rows: two web servers (10 and 20) and a database (30), in that order.
std::vector<ListeningPort> threeRows() {
    // The database is listed second here, yet the cases below treat pid 30 as the last row, so the
    // store puts both web servers before it.
    return {quaymark::test::devPort(10, 3000, "node", "/home/dev/shop"),
            quaymark::test::devPort(30, 5432, "postgres", "/var/lib/postgresql"),
            quaymark::test::devPort(20, 5173, "vite", "/home/dev/blog")};
}

// Holds the state and the commands over a store already filled by one scan.
struct CommandsFixture : quaymark::test::StoreFixture {
    PortListState state;
    std::unique_ptr<PanelCommands> commands;
    explicit CommandsFixture(std::vector<ListeningPort> ports = threeRows()) {
        // The store must exist and hold the scanned rows before PanelCommands is built over it.
        makeStore();
        scan(std::move(ports));
        commands = std::make_unique<PanelCommands>(executor, store, state);
    }
    // A stop reaches the store: these test ports cannot be verified, which the store says.
    bool stopReached() {
        // Runs the executor's pending work so a stop's result has reached the store before the
        // error is read.
        executor.settle();
        return store->error.get().has_value();
    }
};

// Chars carry the typed text for character keys. Command is the modifier flag that turns Backspace
// into the stop key.
KeyPress key(KeyPress::Key k, std::string chars = "", bool command = false) {
    return {k, command, chars};
}

} // namespace

// With no selection, down takes the first row and up the last; at either end the arrow stays put.
// While searching, the first match counts as selected, so with "o" down moves to pid 20 and up
// stays on pid 10.
TEST(PanelCommands, ArrowsSelectWithoutWrapAndFollowTheQuery) {
    struct Case {
        const char* what;
        std::string query;
        std::optional<RowId> selection;
        KeyPress::Key key;
        std::optional<RowId> expected;
    };
    const std::vector<Case> cases = {
        {"down from nothing", "", std::nullopt, KeyPress::down, RowId(10, 3000)},
        {"up from nothing", "", std::nullopt, KeyPress::up, RowId(30, 5432)},
        {"up on the first row", "", RowId(10, 3000), KeyPress::up, RowId(10, 3000)},
        {"down on the last row", "", RowId(30, 5432), KeyPress::down, RowId(30, 5432)},
        {"searching: the first row counts as current", "o", std::nullopt, KeyPress::down, RowId(20, 5173)},
        {"searching: up stays on the first", "o", std::nullopt, KeyPress::up, RowId(10, 3000)},
    };
    for (const auto& c : cases) {
        CommandsFixture f;
        f.state.query = c.query;
        f.state.selection = c.selection;
        // A pending kill is armed on every case to show that any arrow move disarms it.
        f.state.armedKill = RowId(20, 5173);
        EXPECT_EQ(f.commands->handleKey(key(c.key)), KeyResult::handled) << c.what;
        EXPECT_EQ(f.state.selection, c.expected) << c.what;
        EXPECT_FALSE(f.state.armedKill) << c.what;
    }
}

// With no rows, arrows, Return and Ctrl+Backspace are all ignored and left to the search field.
TEST(PanelCommands, EmptyListIgnoresEveryKey) {
    CommandsFixture f(std::vector<ListeningPort>{});
    for (auto k : {KeyPress::down, KeyPress::up, KeyPress::returnKey})
        EXPECT_EQ(f.commands->handleKey(key(k)), KeyResult::ignored);
    EXPECT_EQ(f.commands->handleKey(key(KeyPress::backspace, "", true)), KeyResult::ignored);
}

// A letter acts only on a selection that is still in the list, with an empty query. k and K arm a
// kill. o on a database, t without a host app, and other letters are ignored, which leaves them to
// be typed into the search.
TEST(PanelCommands, LettersActOnlyOnASelectionWithAnEmptyQuery) {
    struct Case {
        const char* what;
        std::string query;
        std::optional<RowId> selection;
        std::string letter;
        KeyResult expected;
        std::optional<RowId> armed;
    };
    const std::vector<Case> cases = {
        {"no selection", "", std::nullopt, "k", KeyResult::ignored, std::nullopt},
        {"query typed", "x", RowId(10, 3000), "k", KeyResult::ignored, std::nullopt},
        {"k arms", "", RowId(30, 5432), "k", KeyResult::handled, RowId(30, 5432)},
        {"K arms", "", RowId(30, 5432), "K", KeyResult::handled, RowId(30, 5432)},
        {"o on a database is typed", "", RowId(30, 5432), "o", KeyResult::ignored, std::nullopt},
        {"t without a host app is typed", "", RowId(10, 3000), "t", KeyResult::ignored, std::nullopt},
        {"selected row gone", "", RowId(99, 1), "k", KeyResult::ignored, std::nullopt},
        {"other letters", "", RowId(10, 3000), "x", KeyResult::ignored, std::nullopt},
    };
    for (const auto& c : cases) {
        CommandsFixture f;
        f.state.query = c.query;
        f.state.selection = c.selection;
        EXPECT_EQ(f.commands->handleKey(key(KeyPress::character, c.letter)), c.expected) << c.what;
        EXPECT_EQ(f.state.armedKill, c.armed) << c.what;
    }
}

// Only a press arms or stops: the repeats of a held Ctrl+Backspace do nothing, and are not typed
// into the query either (also once Ctrl is let go).
TEST(PanelCommands, CommandDeleteArmsThenStopsOnTheNextPressNeverOnARepeat) {
    CommandsFixture f;
    f.state.query = "  "; // blanks: every row, and the first is the target
    const auto repeat = [](bool command) {
        KeyPress press = key(KeyPress::backspace, "", command);
        press.repeat = true;
        return press;
    };
    // Without the modifier, Backspace belongs to the field.
    EXPECT_EQ(f.commands->handleKey(key(KeyPress::backspace)), KeyResult::ignored);
    // The first press arms the first row, because the blank query counts as no selection.
    EXPECT_EQ(f.commands->handleKey(key(KeyPress::backspace, "", true)), KeyResult::handled);
    EXPECT_EQ(f.state.armedKill, RowId(10, 3000));
    // Repeats are swallowed even once the modifier is released, but they neither stop nor re-arm.
    for (bool command : {true, true, false})
        EXPECT_EQ(f.commands->handleKey(repeat(command)), KeyResult::handled);
    EXPECT_EQ(f.state.armedKill, RowId(10, 3000));
    EXPECT_FALSE(f.stopReached());
    // The second real press on the armed row stops it and disarms.
    EXPECT_EQ(f.commands->handleKey(key(KeyPress::backspace, "", true)), KeyResult::handled);
    EXPECT_FALSE(f.state.armedKill);
    EXPECT_TRUE(f.stopReached());
    f.state.selection = RowId(30, 5432); // the next row comes up while the key is held
    // The repeat still does nothing, even though a new row is now selected.
    EXPECT_EQ(f.commands->handleKey(repeat(true)), KeyResult::handled);
    EXPECT_FALSE(f.state.armedKill);
    // A press that went to the field (no command) leaves its repeats to the field as well.
    EXPECT_EQ(f.commands->handleKey(key(KeyPress::backspace)), KeyResult::ignored);
    // A repeat that follows an ignored press is ignored too, even with the modifier.
    EXPECT_EQ(f.commands->handleKey(repeat(true)), KeyResult::ignored);
    EXPECT_FALSE(f.state.armedKill);
}

// A arms at 0 s and B at 2 s. At 4 s A's timer has run and left B armed; by 6 s B's own timer has
// cleared it. So each timer clears armedKill only while it still holds that timer's row.
TEST(PanelCommands, ArmTimersDisarmOnlyTheirOwnRow) {
    CommandsFixture f;
    auto a = quaymark::test::devPort(10, 3000), b = quaymark::test::devPort(20, 5173);
    f.commands->armOrKill(a);
    f.executor.advance(2s);
    f.commands->armOrKill(b); // replaces A
    EXPECT_EQ(f.state.armedKill, RowId(20, 5173));
    f.executor.advance(2s); // A's timer ends and leaves B armed
    EXPECT_EQ(f.state.armedKill, RowId(20, 5173));
    f.executor.advance(2s); // B's own timer
    EXPECT_FALSE(f.state.armedKill);
    // After the arm has expired, one press only arms again; it takes a second press within the
    // timer to stop.
    f.commands->armOrKill(b); // after the delay a press only arms again
    EXPECT_EQ(f.state.armedKill, RowId(20, 5173));
    EXPECT_FALSE(f.stopReached());
    f.commands->armOrKill(b);
    EXPECT_TRUE(f.stopReached());
}

// The first exit only clears the query and the selection and returns false; the second finds
// nothing left to clear and returns true, which means close.
TEST(PanelCommands, ExitClearsTheQueryThenCloses) {
    CommandsFixture f;
    f.state.query = " ";
    f.state.selection = RowId(10, 3000);
    EXPECT_FALSE(f.commands->exitCommand());
    EXPECT_EQ(f.state.query, "");
    EXPECT_FALSE(f.state.selection);
    EXPECT_TRUE(f.commands->exitCommand());
}

// Presses at 0 s and 0.6 s, and copied is empty at 1.2 s, so the first press's timer clears it. At
// 2.4 s A's reset leaves B's copied flag, because a timer clears only its own row.
TEST(PanelCommands, CopiedAndHoverAreGuardedByRowId) {
    CommandsFixture f;
    auto a = quaymark::test::devPort(10, 3000), b = quaymark::test::devPort(20, 5173);
    f.commands->copyAddress(a);
    f.executor.advance(600ms);
    f.commands->copyAddress(a); // a second press does not extend the first
    f.executor.advance(600ms);
    EXPECT_FALSE(f.state.copied);
    f.commands->copyAddress(a);
    f.executor.advance(600ms);
    f.commands->copyAddress(b);
    f.executor.advance(600ms); // A's reset leaves B's feedback
    EXPECT_EQ(f.state.copied, RowId(20, 5173));

    // Hover is taken only while the store says the menu is open.
    f.store->isMenuOpen = true;
    f.commands->hoverChanged(true, RowId(10, 3000));
    f.commands->hoverChanged(true, RowId(20, 5173));
    f.commands->hoverChanged(false, RowId(10, 3000)); // A's late exit
    EXPECT_EQ(f.state.hovered, RowId(20, 5173));
    f.commands->hoverChanged(false, RowId(20, 5173));
    EXPECT_FALSE(f.state.hovered);
    // A closed panel (or one fading out) takes no hover.
    f.store->isMenuOpen = false;
    f.commands->hoverChanged(true, RowId(10, 3000));
    EXPECT_FALSE(f.state.hovered);
}

// Timers are still pending after the model is gone, yet armedKill is left as it was.
TEST(PanelCommands, TimersOutlivingTheModelDoNothing) {
    CommandsFixture f;
    f.commands->armOrKill(quaymark::test::devPort(10, 3000));
    f.commands.reset();
    f.executor.advance(5s);
    EXPECT_EQ(f.state.armedKill, RowId(10, 3000));
}

// Chips come from the rows that match the query. "postgres" leaves no web row, so the web chip
// disappears and resetFilterIfGone drops the picked web filter back to all.
TEST(FilterChips, ChipsFollowTheSearchAndAGoneChipFallsBack) {
    CommandsFixture f;
    auto chips = availableChips(*f.store, f.state);
    EXPECT_EQ(chips, (std::vector<PortFilter>{PortFilter::all, PortFilter::web, PortFilter::services}));
    f.commands->pickChip(PortFilter::web);
    f.state.query = "postgres";
    chips = availableChips(*f.store, f.state);
    EXPECT_EQ(chips, (std::vector<PortFilter>{PortFilter::all, PortFilter::services}));
    f.commands->resetFilterIfGone(chips);
    EXPECT_EQ(f.state.filter, PortFilter::all);

    CommandsFixture none(std::vector<ListeningPort>{});
    EXPECT_EQ(availableChips(*none.store, none.state), (std::vector<PortFilter>{PortFilter::all}));
    // The last argument is the pid of this app; with no rows the count is 0 whatever it is.
    EXPECT_EQ(stoppableCount(*none.store, none.state, 1), 0u);
}

TEST(FilterChips, StoppableCountsProcessesAndSkipsServicesContainersAndThisApp) {
    // Stoppable counts processes, not ports. Three ports of pid 10 give 1, this app's own pid
    // gives 0, and rows with a container or service set are not counted.
    auto three = [](int32_t pid) {
        return std::vector<ListeningPort>{quaymark::test::devPort(pid, 3000),
                                          quaymark::test::devPort(pid, 3001),
                                          quaymark::test::devPort(pid, 3002)};
    };
    auto container = quaymark::test::devPort(40, 8080, "docker-proxy", "/");
    container.container = "web";
    auto service = quaymark::test::devPort(50, 6379, "redis-server", "/");
    service.service = "redis.service";
    struct Case {
        const char* what;
        std::vector<ListeningPort> ports;
        size_t expected;
    };
    const std::vector<Case> cases = {
        {"one process on three ports", three(10), 1},
        {"this app's own ports", three(int32_t(getpid())), 0},
        {"containers and services only", {container, service}, 0},
    };
    for (const auto& c : cases) {
        CommandsFixture f(c.ports);
        EXPECT_EQ(stoppableCount(*f.store, f.state, int32_t(getpid())), c.expected) << c.what;
    }
    // The title asks for confirmation only when armed; the help text uses the singular for exactly
    // 1 process.
    EXPECT_EQ(stopAllTitle(1, false), "Stop Visible");
    EXPECT_EQ(stopAllTitle(3, true), "Stop 3?");
    EXPECT_EQ(stopAllHelp(1, true), "Click again to stop 1 process");
    EXPECT_EQ(stopAllHelp(2, true), "Click again to stop 2 processes");
}

// The first tap arms, and 4 s later the arm has lapsed without a stop. Two taps within the time
// stop and leave it disarmed.
TEST(FilterChips, StopVisibleDisarmsFourSecondsAfterTheFirstPress) {
    CommandsFixture f;
    f.commands->stopAllTapped();
    EXPECT_TRUE(f.state.armedStopAll);
    f.executor.advance(4s);
    EXPECT_FALSE(f.state.armedStopAll);
    EXPECT_FALSE(f.stopReached());
    f.commands->stopAllTapped();
    f.commands->stopAllTapped();
    EXPECT_FALSE(f.state.armedStopAll);
    EXPECT_TRUE(f.stopReached());
}

// Without a chip picked, the chips are read off the sections: the same as asking every port.
TEST(FilterChips, ChipsReadOffTheSectionsAreTheChipsOfThePorts) {
    using quaymark::test::devPort;
    auto agent = devPort(40, 5173, "node", "/home/dev/app");
    agent.agent = "codex";
    auto container = devPort(41, 6379, "docker-proxy");
    container.container = "cache · redis:7";
    const std::vector<std::vector<ListeningPort>> mixes = {
        threeRows(),
        {agent},
        {container, devPort(42, 9999, "sleep", "/tmp")},
        {agent, container, devPort(43, 8080, "python3", "/home/dev/api")},
        {},
    };
    // Each mix, the empty one included, must give the same chips from panelLists' sections as from
    // the store's ports.
    for (size_t i = 0; i < mixes.size(); ++i) {
        CommandsFixture f(mixes[i]);
        const PanelLists lists = panelLists(*f.store, f.state);
        EXPECT_EQ(availableChips(lists.searched, lists.sections), availableChips(lists.searched, *f.store))
            << "mix " << i;
    }
}
