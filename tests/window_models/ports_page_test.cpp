/*
 * Drives PortsPageModel through its keyboard handling, its two-press kill, its copy confirmation
 * and its selection lookup, using a services fixture whose executor, clock, desktop, clipboard and
 * process signals are fakes. The fixture lays out three running ports in two sections (a alone
 * under web, b then c under services) and marks the list focused, so arrow keys see three rows in
 * that order. Timed behaviour is checked by advancing the manual clock with after(), which also
 * runs whatever the advance made due; kills appear as recorded signals only after settling.
 */
#include "support/row_entry.h"
#include "support/services_fixture.h"
#include "ui/window/ports/ports_page_model.h"

#include <gtest/gtest.h>

#include <csignal>

namespace quaymark {
namespace {

using test::rowEntry;

using namespace std::chrono_literals;
using test::ServicesFixture;
using Key = PortsPageModel::Key;
using Phase = PortsPageModel::KeyPhase;
using Result = PortsPageModel::KeyResult;
using Id = std::optional<RowId>;

struct PortsPage : ::testing::Test {
    ServicesFixture f;
    std::shared_ptr<PortStore> store = f.makeStore();
    Observed<Id> selection;
    std::shared_ptr<PortsPageModel> page = PortsPageModel::create(store, selection, "No ports");
    ListeningPort a = f.runningPort(100, 3000);
    ListeningPort b = f.runningPort(200, 5432);
    ListeningPort c = f.runningPort(300, 9000);

    // Rows in order are 100/3000, 200/5432, 300/9000; the first and last are what arrows pick when
    // there is no usable selection.
    PortsPage() {
        page->groups =
            std::vector<PortSection>{{PortGroup::web, {rowEntry(a, true)}},
                                     {PortGroup::services, {rowEntry(b, false), rowEntry(c, false)}}};
        page->listFocused = true;
    }
    // Moves the fake clock forward and then runs every task that became due, so timers fire at
    // exact times.
    void after(std::chrono::milliseconds step) {
        f.executor.advance(step);
        f.executor.settle();
    }
};

TEST_F(PortsPage, ArrowsMoveWithinTheListAndStartFromTheEndsWithoutASelection) {
    struct Case {
        const char* name;
        Id start;
        Key key;
        Result result;
        Id selected;
    } cases[] = {
        {"down without selection", {}, Key::down, Result::handled, RowId(100, 3000)},
        {"up without selection", {}, Key::up, Result::handled, RowId(300, 9000)},
        {"selection not on this page", RowId(7, 7), Key::down, Result::handled, RowId(100, 3000)},
        {"down across sections", RowId(100, 3000), Key::down, Result::handled, RowId(200, 5432)},
        {"up at the first row", RowId(100, 3000), Key::up, Result::handled, RowId(100, 3000)},
        {"down at the last row", RowId(300, 9000), Key::down, Result::handled, RowId(300, 9000)},
    };
    for (const auto& c : cases) {
        selection = c.start;
        // A kill is armed before every key so each case also shows that an arrow press disarms it.
        page->armedKill = Id(RowId(200, 5432));
        EXPECT_EQ(page->keyPressed(c.key, Phase::down, false), c.result) << c.name;
        EXPECT_EQ(selection.get(), c.selected) << c.name;
        EXPECT_EQ(page->armedKill.get(), std::nullopt) << c.name;
    }
}

TEST_F(PortsPage, KeysPassOnWithoutFocusOrRows) {
    selection = Id(RowId(100, 3000));
    // Without list focus every key is passed on, even Backspace with Control held.
    page->listFocused = false;
    for (Key key : {Key::up, Key::down, Key::enter, Key::backspace})
        EXPECT_EQ(page->keyPressed(key, Phase::down, true), Result::ignored);
    page->listFocused = true;
    // With focus but no rows, arrows and Ctrl+Backspace are passed on as well.
    page->groups = std::vector<PortSection>{};
    EXPECT_EQ(page->keyPressed(Key::down, Phase::down, false), Result::ignored);
    EXPECT_EQ(page->keyPressed(Key::backspace, Phase::down, true), Result::ignored);
    EXPECT_EQ(selection.get(), RowId(100, 3000)); // the page never clears the window's selection
    EXPECT_EQ(page->armedKill.get(), std::nullopt);
}

TEST_F(PortsPage, ReturnOpensOnlyWebRows) {
    // 5432 sits in the services section, so Return is not taken there.
    selection = Id(RowId(200, 5432));
    EXPECT_EQ(page->keyPressed(Key::enter, Phase::down, false), Result::ignored);
    selection = Id(RowId(100, 3000));
    EXPECT_EQ(page->keyPressed(Key::enter, Phase::down, false), Result::handled);
    // Return on a web row opens its localhost address through the desktop fake.
    EXPECT_EQ(f.desktop.openedURLs, std::vector<std::string>{"http://localhost:3000"});
}

// Only a press arms or stops: a held Ctrl+Backspace's repeats neither confirm nor arm the next row.
TEST_F(PortsPage, BackspaceNeedsControlAndActsOnItsPressNeverOnARepeat) {
    selection = Id(RowId(100, 3000));
    // Backspace without Control is ignored and arms nothing.
    EXPECT_EQ(page->keyPressed(Key::backspace, Phase::down, false), Result::ignored);
    EXPECT_EQ(page->armedKill.get(), std::nullopt);
    EXPECT_EQ(page->keyPressed(Key::backspace, Phase::down, true), Result::handled);
    EXPECT_EQ(page->armedKill.get(), RowId(100, 3000));
    for (bool control : {true, true, false})
        EXPECT_EQ(page->keyPressed(Key::backspace, Phase::repeat, control), Result::handled);
    EXPECT_EQ(page->armedKill.get(), RowId(100, 3000));
    // A second press on the same armed row confirms the stop and clears the arm.
    EXPECT_EQ(page->keyPressed(Key::backspace, Phase::down, true), Result::handled);
    EXPECT_EQ(page->armedKill.get(), std::nullopt);
    // A repeat on another row is swallowed without arming that row.
    selection = Id(RowId(200, 5432));
    EXPECT_EQ(page->keyPressed(Key::backspace, Phase::repeat, true), Result::handled);
    EXPECT_EQ(page->armedKill.get(), std::nullopt);
    f.executor.settle();
    after(1s);
    // Exactly one SIGTERM, to pid 100, comes out of the whole sequence.
    EXPECT_EQ(f.processSignals.sent, (std::vector<std::pair<int32_t, int>>{{100, SIGTERM}}));
}

TEST_F(PortsPage, TwoPressStopArmsOneRowAndEachTimerClearsOnlyItsOwn) {
    // Arms last four seconds: a is armed at 0s and b at 3s, so a's timer fires at 4s and b's at
    // 7s.
    page->kill(a);
    after(3s);
    page->kill(b); // B replaces A
    EXPECT_EQ(page->armedKill.get(), RowId(200, 5432));
    after(1s); // A's timer fires and leaves B armed
    EXPECT_EQ(page->armedKill.get(), RowId(200, 5432));
    page->hovered = Id(RowId(100, 3000));
    page->copy(a); // hovering and copying keep it armed
    EXPECT_EQ(page->armedKill.get(), RowId(200, 5432));
    after(3s); // B's own four seconds
    EXPECT_EQ(page->armedKill.get(), std::nullopt);
    EXPECT_TRUE(f.processSignals.sent.empty());

    b = f.runningPort(200, 5432); // its process table entry as of now
    page->kill(b);
    // Selecting a row sets the window's selection and drops any armed kill.
    page->select(rowEntry(c, false)); // a click disarms
    EXPECT_EQ(page->armedKill.get(), std::nullopt);
    EXPECT_EQ(selection.get(), RowId(300, 9000));
    // Arm again, then confirm; only one signal, to pid 200, follows.
    page->kill(b);
    page->kill(b);
    f.executor.settle();
    after(1s);
    EXPECT_EQ(f.processSignals.sent, (std::vector<std::pair<int32_t, int>>{{200, SIGTERM}}));
}

TEST_F(PortsPage, CopiedShowsOnOneRowForItsOwnTimeAndTheSelectionReattaches) {
    // Copies show for 1.2s: a at 0s expires at 1.2s, b at 1s expires at 2.2s, so b still shows at
    // 2.199s and clears at 2.2s.
    page->copy(a);
    after(1s);
    page->copy(b);
    EXPECT_EQ(page->copied.get(), RowId(200, 5432));
    // Both copies reached the clipboard; the first is a's web address.
    ASSERT_EQ(f.clipboard.texts.size(), 2u);
    EXPECT_EQ(f.clipboard.texts[0], "http://localhost:3000");
    after(200ms); // A's timer: B stays
    EXPECT_EQ(page->copied.get(), RowId(200, 5432));
    after(999ms);
    EXPECT_EQ(page->copied.get(), RowId(200, 5432));
    after(1ms);
    EXPECT_EQ(page->copied.get(), std::nullopt);

    selection = Id(RowId(300, 9000));
    // The selection stays on 300/9000 while its row is absent, so selectedEntry finds nothing yet
    // the id is not lost.
    page->groups = std::vector<PortSection>{{PortGroup::web, {rowEntry(a, true)}}};
    EXPECT_EQ(page->selectedEntry(), std::nullopt);
    page->groups = std::vector<PortSection>{{PortGroup::web, {rowEntry(a, true), rowEntry(c, true)}}};
    ASSERT_TRUE(page->selectedEntry());
    // Once the row is back, the same id resolves to it again.
    EXPECT_EQ(page->selectedEntry()->id(), RowId(300, 9000));
}

TEST_F(PortsPage, SectionHeadersAndInspectorToggle) {
    // The inspector starts shown, so the button offers to hide it.
    EXPECT_EQ(page->inspectorHelp(), "Hide inspector");
    page->toggleInspector();
    EXPECT_FALSE(page->showInspector.get());
    EXPECT_EQ(page->inspectorHelp(), "Show inspector");
    // The services section heading is the upper-case form of its name.
    EXPECT_EQ(sectionTitle(PortGroup::services), "DATABASES & SERVICES");
    EXPECT_EQ(PortGroup(PortGroup::web).symbol(), "globe");
    EXPECT_EQ(PortGroup(PortGroup::other).symbol(), "puzzlepiece");
}

} // namespace
} // namespace quaymark
