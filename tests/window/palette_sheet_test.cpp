/*
 * Drives the command palette through a real main window that carries only the palette part: Ctrl+K
 * opens the sheet, typing in its search field filters the rows, and Return, a click or Escape runs
 * the row or closes the sheet. PaletteWindow owns the view model and the window, shows the window
 * and records whether it became active, and each test checks that flag before it sends any key.
 * Results are read back through the model's showPalette flag and current item, and through the
 * window's paletteSheet. In the kill test the ServicesFixture's executor is settled after each
 * Return, so the store's stop work has run before the sent signals are checked.
 */
#include "store/store_fixture.h"
#include "support/patience.h"
#include "support/services_fixture.h"
#include "ui/kit/widgets/keycaps.h"
#include "ui/window/palette/palette_list.h"
#include "ui/window/palette/palette_sheet.h"
#include "ui/window/shell/main_window.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

namespace quaymark {

namespace {

// Builds window parts to which only the command palette is added, so the window under test has the
// palette and nothing else from this helper.
WindowParts paletteOnly() {
    WindowParts parts;
    addCommandPalette(parts);
    return parts;
}

// The main window with the palette, shown and active.
struct PaletteWindow {
    std::shared_ptr<MainViewModel> model;
    MainWindow window;
    bool active = false;

    // The last two constructor arguments are lambdas: one returns an empty string list and the
    // other does nothing.
    explicit PaletteWindow(std::shared_ptr<PortStore> store)
        : model(MainViewModel::create(store, false)),
          window(
              store, model, paletteOnly(), [] { return QStringList(); }, [] {}) {
        window.resize(1080, 700);
        window.show();
        QApplication::setActiveWindow(&window);
        // Kept as a flag so each test can ASSERT on it before sending keys, which only reach an
        // active window; the wait lasts at most test::kPatienceMs.
        active = QTest::qWaitForWindowActive(&window, test::kPatienceMs);
    }

    // Ctrl+K is sent to the window itself, and the cast gives null if the window has no sheet or
    // the sheet is of another type, which the tests assert against.
    PaletteSheet* open() {
        QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
        return qobject_cast<PaletteSheet*>(window.paletteSheet());
    }
    // Collects each row's titleLine in list order, so comparing vectors also checks the order of
    // the rows.
    std::vector<std::string> titles(PaletteSheet* view) const {
        std::vector<std::string> out;
        for (const auto& row : view->list()->rows())
            out.push_back(row.titleLine);
        return out;
    }
};

TEST(PaletteSheet, CtrlKOpensTypingFiltersReturnRunsAndNoMatchSays) {
    test::StoreFixture fixture;
    auto store = fixture.makeStore();
    fixture.scan({test::devPort(10, 3000)});
    PaletteWindow w(store);
    ASSERT_TRUE(w.active);

    auto* view = w.open();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->searchField()->hasFocus());
    EXPECT_EQ(view->width(), PaletteSheet::kWidth);
    EXPECT_EQ(view->y(), w.window.centralWidget()->y() + 70); // below the toolbar
    EXPECT_GT(view->list()->rows().size(), 5u);
    // "zzz" matches no command, so the no-matches label must show and the scroll area must hide,
    // both judged relative to the sheet.
    QTest::keyClicks(view->searchField(), "zzz");
    EXPECT_TRUE(view->noMatches()->isVisibleTo(view));
    EXPECT_FALSE(view->scrollArea()->isVisibleTo(view));
    // The panel shrinks to the message.
    EXPECT_LT(view->height(), PaletteSheet::kSearchHeight + 100);
    // The window's refresh shortcut is shown as key caps.
    view->searchField()->clear();
    // "refresh" leaves exactly one row, and that row must show the window's Ctrl+R binding as two
    // separate caps.
    QTest::keyClicks(view->searchField(), "refresh");
    ASSERT_EQ(w.titles(view), std::vector<std::string>{"Refresh Ports"});
    QStringList caps;
    // Hidden Keycaps children are skipped, so only the caps actually drawn are compared.
    for (const Keycaps* cap : view->list()->findChildren<Keycaps*>())
        if (cap->isVisibleTo(view)) caps << cap->caps();
    EXPECT_EQ(caps, (QStringList{"Ctrl", "R"}));
    view->searchField()->clear();
    QTest::keyClicks(view->searchField(), "go to activity");
    ASSERT_EQ(view->list()->rows().size(), 1u);
    // Return runs the single match, and processEvents lets queued work finish before the selection
    // and the closed flag are read.
    QTest::keyClick(view->searchField(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(w.model->currentItem(), SidebarItem::activity());
    EXPECT_FALSE(w.model->showPalette.get());
}

TEST(PaletteSheet, KillNeedsASecondReturnAndTheStoreStopsTheProcess) {
    test::ServicesFixture fixture{test::kLaunchingServices};
    auto store = fixture.makeStore();
    ListeningPort api = test::devPort(4321, 3000, "node", "/home/dev/api");
    // Only the api process is also registered with live(); the web process is only part of the
    // scan.
    fixture.live(api);
    fixture.scan({api, test::devPort(4400, 4000, "node", "/home/dev/web")});
    PaletteWindow w(store);
    ASSERT_TRUE(w.active);

    auto* view = w.open();
    ASSERT_NE(view, nullptr);
    // The query is a fragment of "Kill" plus part of a port number: the api row on port 3000
    // survives, while the row on 4000 does not.
    QTest::keyClicks(view->searchField(), "ill 300");
    ASSERT_EQ(w.titles(view), std::vector<std::string>{"Kill api"});

    // The first Return only arms the row: the same sheet stays open, the title turns into the
    // confirmation prompt and no signal is sent yet.
    QTest::keyClick(view->searchField(), Qt::Key_Return);
    QApplication::processEvents();
    fixture.executor.settle();
    ASSERT_EQ(w.window.findChild<PaletteSheet*>(), view);
    EXPECT_TRUE(view->list()->rows()[0].armed);
    EXPECT_EQ(w.titles(view), std::vector<std::string>{"Press Enter again to kill api"});
    EXPECT_TRUE(fixture.processSignals.sent.empty());

    // Up and Down disarm; the next Return only arms again.
    QTest::keyClick(view->searchField(), Qt::Key_Down);
    EXPECT_FALSE(view->list()->rows()[0].armed);
    QTest::keyClick(view->searchField(), Qt::Key_Return);
    EXPECT_TRUE(view->list()->rows()[0].armed);

    // The second Return on the armed row kills it; settle lets the store's stop work finish, after
    // which the palette is closed and paletteSheet already reports null.
    QTest::keyClick(view->searchField(), Qt::Key_Return);
    QApplication::processEvents();
    fixture.executor.settle();
    EXPECT_FALSE(w.model->showPalette.get());
    EXPECT_EQ(w.window.paletteSheet(), nullptr);
    // Gone for good once the event loop is back: the Return that closed it was its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.window.findChild<PaletteSheet*>(), nullptr);
    // A single SIGTERM to pid 4321 shows that the disarm and re-arm sequence sent nothing extra.
    EXPECT_EQ(fixture.processSignals.sent, (std::vector<std::pair<int32_t, int>>{{4321, SIGTERM}}));
}

TEST(PaletteSheet, ArrowsStopAtTheEndsEscapeClosesAndReopeningStartsAfresh) {
    test::StoreFixture fixture;
    auto store = fixture.makeStore();
    fixture.scan({test::devPort(10, 3000)});
    PaletteWindow w(store);
    ASSERT_TRUE(w.active);

    auto* view = w.open();
    ASSERT_NE(view, nullptr);
    // Up on the first row leaves the highlight at 0 instead of wrapping around.
    QTest::keyClick(view->searchField(), Qt::Key_Up);
    EXPECT_EQ(view->list()->highlighted(), 0);
    const int count = static_cast<int>(view->list()->rows().size());
    // Three more Down presses than there are rows check that the highlight clamps at the last row.
    for (int i = 0; i < count + 3; ++i)
        QTest::keyClick(view->searchField(), Qt::Key_Down);
    EXPECT_EQ(view->list()->highlighted(), count - 1);
    // The last row is scrolled into view.
    const QRect last = view->list()->rowRect(count - 1);
    const int top = view->scrollArea()->verticalScrollBar()->value();
    EXPECT_GE(last.top(), top);
    EXPECT_LE(last.bottom(), top + view->scrollArea()->viewport()->height());
    // A rescan redraws the list but leaves where the user scrolled to.
    view->scrollArea()->verticalScrollBar()->setValue(0);
    // The rescan adds a row for pid 11 on port 3001, so the list grows while the scroll value, set
    // to 0, must stay where it is.
    fixture.scan({test::devPort(10, 3000), test::devPort(11, 3001, "node", "/home/dev/api")});
    EXPECT_GT(static_cast<int>(view->list()->rows().size()), count);
    EXPECT_EQ(view->scrollArea()->verticalScrollBar()->value(), 0);
    // Text is typed before Escape so that reopening can show the field was cleared, not merely
    // left empty.
    QTest::keyClicks(view->searchField(), "kill");
    QTest::keyClick(view->searchField(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(w.model->showPalette.get());

    view = w.open();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->searchField()->text().isEmpty());
    EXPECT_EQ(view->list()->highlighted(), 0);
    // A click runs the row it lands on.
    QTest::keyClicks(view->searchField(), "go to watched");
    ASSERT_EQ(view->list()->rows().size(), 1u);
    // The click lands on the centre of the only row, and no Return is sent.
    QTest::mouseClick(view->list(), Qt::LeftButton, {}, view->list()->rowRect(0).center());
    QApplication::processEvents();
    EXPECT_EQ(w.model->currentItem(), SidebarItem::watched());
}

} // namespace

} // namespace quaymark
