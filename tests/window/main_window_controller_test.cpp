/*
 * Exercises MainWindowController. It covers the window made on first show, the refreshes that
 * showing starts, state kept across a close and reopen, and the first size. It also covers the
 * delayed saving of the window frame, the hot-key keycaps in the sidebar and the welcome sheet.
 * Each case builds a controller over the fixture's executor, the store, windowParts() and the
 * fixture's defaults. The fixture's scan counter, read after the executor settles, tells how many
 * refreshes a step began.
 */
#include "platform/defaults.h"
#include "platform/linux/global_hot_key.h"
#include "store/store_fixture.h"
#include "support/fake_hot_key_back_end.h"
#include "support/patience.h"
#include "ui/kit/widgets/keycaps.h"
#include "ui/window/parts/main_view_model.h"
#include "ui/window/shell/all_window_parts.h"
#include "ui/window/shell/main_window.h"
#include "ui/window/shell/main_window_controller.h"
#include "ui/window/shell/sidebar_pane.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace quaymark {

namespace {

using test::devPort;

struct Controller : ::testing::Test {
    test::StoreFixture fixture;
    std::shared_ptr<PortStore> store = fixture.makeStore();

    // Settles the executor after the step so queued scans have run before the counter is read
    // again.
    int refreshesAfter(const std::function<void()>& step) {
        const int before = fixture.scans;
        step();
        fixture.executor.settle();
        return fixture.scans - before;
    }
};

TEST_F(Controller, TwoShowsRefreshOnceAndCloseHidesTheSameWindowKeepingItsState) {
    MainWindowController controller(fixture.executor, store, windowParts(), &fixture.defaults);
    // No window exists until the first show.
    EXPECT_EQ(controller.window(), nullptr);
    // Two shows in a row start one scan between them.
    EXPECT_EQ(refreshesAfter([&] {
                  controller.show();
                  controller.show();
              }),
              1);
    QWidget* window = controller.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(store->isWindowVisible.get());
    EXPECT_GE(window->minimumSizeHint().width(), MainWindow::kMinimumWidth);

    MainViewModel& model = controller.mainWindow()->model();
    model.showPort(devPort(10, 3000));
    model.setQuery("shop");
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(store->isWindowVisible.get());
    // Closing hides the window and writes its frame under kFrameKey.
    EXPECT_TRUE(fixture.defaults.data(MainWindowController::kFrameKey).has_value());

    // A second show refreshes once more and brings back the same window object. The page, the
    // selected row and the search text survive the close.
    EXPECT_EQ(refreshesAfter([&] { controller.show(); }), 1);
    EXPECT_EQ(controller.window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(model.currentItem(), SidebarItem::allPorts());
    EXPECT_EQ(model.selectedPort.get(), RowId(10, 3000));
    EXPECT_EQ(controller.mainWindow()->searchField()->text(), "shop");

    // Closing while the flag is already clear leaves it clear.
    store->isWindowVisible = false;
    window->close();
    EXPECT_FALSE(store->isWindowVisible.get());
}

TEST_F(Controller, AMinimisedWindowIsRestoredWithoutAnotherRefresh) {
    MainWindowController controller(fixture.executor, store, windowParts(), &fixture.defaults);
    controller.show();
    fixture.executor.settle();
    controller.window()->showMinimized();
    // Restoring a minimised window starts no scan but does mark it visible again.
    EXPECT_EQ(refreshesAfter([&] { controller.show(); }), 0);
    EXPECT_FALSE(controller.window()->isMinimized());
    EXPECT_TRUE(store->isWindowVisible.get());
}

// Wired as the app wires them: a shortcut recorded while the window shows reaches its sidebar at
// once; one recorded while it is closed, as it opens.
TEST_F(Controller, TheSidebarsKeyCapsFollowTheShortcutInForce) {
    test::FakeDesktopHotKey desktop(fixture.defaults, fixture.executor);
    GlobalHotKey& hotKey = desktop.hotKey;
    hotKey.setUp();
    MainWindowController controller(fixture.executor, store, windowParts(), &fixture.defaults);
    // The controller reads the caps and the registration through these callbacks. The observer
    // calls hotKeyChanged on every shortcut change, the way the app connects them.
    controller.hotKeyCaps = [&] { return keycapList(hotKey.current().caps()); };
    controller.hotKeyRegistration = [&] { return hotKey.registration.get(); };
    auto watch = hotKey.observeShortcut([&] { controller.hotKeyChanged(); });
    controller.show();
    const Keycaps* keycaps = controller.mainWindow()->sidebar()->findChild<Keycaps*>();
    ASSERT_NE(keycaps, nullptr);
    auto shown = [&] { return keycaps->caps().join('+').toStdString(); };
    EXPECT_EQ(shown(), "Ctrl+Alt+P");

    // Accepted while the window shows, the new shortcut appears in the sidebar at once.
    ASSERT_TRUE(hotKey.update({40, 0x100, "⌘K"}));
    EXPECT_EQ(shown(), "Ctrl+K");
    controller.window()->close();
    // Two updates arrive while the window is closed; on the next show the sidebar shows only the
    // last one.
    ASSERT_TRUE(hotKey.update({35, 0x900, "⌥⌘P"}));
    ASSERT_TRUE(hotKey.update({35, 0x100, "⌘P"}));
    controller.show();
    EXPECT_EQ(shown(), "Ctrl+P");

    // A desktop that takes no shortcut: the reminder says so instead of showing the keys.
    auto watchRegistration = hotKey.registration.observe([&] { controller.hotKeyChanged(); });
    desktop.desktop.available = false;
    // With the desktop unavailable, the update returns false. The sidebar then hides its keycaps
    // and shows the problem label, whose tooltip names the command-line toggle.
    EXPECT_FALSE(hotKey.update({40, 0x100, "⌘K"}));
    auto* problem = controller.mainWindow()->sidebar()->findChild<QLabel*>("shortcutProblem");
    ASSERT_TRUE(problem);
    EXPECT_TRUE(problem->isVisible());
    EXPECT_EQ(problem->text(), "No global shortcut");
    EXPECT_TRUE(problem->toolTip().contains("quaymark --\u2060toggle-\u2060panel"));
    EXPECT_FALSE(keycaps->isVisible());
}

// The first size fits the room the screen leaves, with a title bar, down to the window's least
// size; with room to spare it is 1080 wide.
TEST_F(Controller, TheFirstSizeFitsTheAvailableArea) {
    MainWindowController controller(fixture.executor, store, windowParts(), &fixture.defaults);
    controller.show();
    QWidget* window = controller.window();
    const QRect area = window->screen()->availableGeometry();
    const QSize least = window->minimumSizeHint();
    // Room is the available area less two border allowances in width and less a title bar plus one
    // border in height. The width is room width capped at 1080 but never below the least width:
    // with room 1500 it is 1080, with room 1000 and least 900 it is 1000, and with room 700 it is
    // 900.
    const QSize room = area.size() - QSize(2 * MainWindowController::kBorderAllowance,
                                           MainWindowController::kTitleBarAllowance +
                                               MainWindowController::kBorderAllowance);
    EXPECT_EQ(window->width(), std::max(least.width(), std::min(1080, room.width())));
    // The height is only bounded from above by the larger of the least height and the room.
    EXPECT_LE(window->height(), std::max(least.height(), room.height()));
}

TEST_F(Controller, AMovedOrResizedWindowIsSavedOnceItKeepsStill) {
    MainWindowController controller(fixture.executor, store, windowParts(), &fixture.defaults);
    controller.show();
    fixture.executor.settle();
    QWidget* window = controller.window();
    const auto saved = [&] { return fixture.defaults.data(MainWindowController::kFrameKey); };
    const auto frame = [&] {
        const QByteArray bytes = window->saveGeometry();
        return Defaults::Data(bytes.begin(), bytes.end());
    };
    // A full delay first lets any save caused by showing happen, so before is a settled baseline.
    fixture.executor.advance(MainWindowController::kFrameSaveDelay);
    const auto before = saved();

    // The move is followed by half a delay, then the resize by another half. A full delay has
    // passed since the move but only half since the resize, so nothing is saved yet: each change
    // restarts the wait.
    window->move(window->pos() + QPoint(40, 30));
    fixture.executor.advance(MainWindowController::kFrameSaveDelay / 2);
    window->resize(window->size() + QSize(60, 20));
    fixture.executor.advance(MainWindowController::kFrameSaveDelay / 2);
    EXPECT_EQ(saved(), before) << "not while it still moves";
    fixture.executor.advance(MainWindowController::kFrameSaveDelay / 2);
    // Half a delay more completes the wait after the resize, and the saved bytes equal the
    // window's current saveGeometry.
    EXPECT_EQ(saved(), frame());
    EXPECT_NE(saved(), before);
}

TEST_F(Controller, TheWelcomeSheetShowsUntilItHasBeenSeenOnce) {
    WindowParts parts = windowParts();
    // The welcome factory returns a bare label, so the sheet's content plays no part here.
    parts.welcome = [](std::shared_ptr<PortStore>, std::function<void()>) {
        return new QLabel(QStringLiteral("Welcome"));
    };
    {
        MainWindowController controller(fixture.executor, store, parts, &fixture.defaults);
        controller.show();
        // The sheet is made only once the window is exposed, hence the wait before asking again.
        EXPECT_EQ(controller.mainWindow()->welcomeSheet(), nullptr); // not before the window is on screen
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window(), test::kPatienceMs));
        QDialog* sheet = controller.mainWindow()->welcomeSheet();
        ASSERT_NE(sheet, nullptr);
        // Showing the controller again while the sheet is open keeps the sheet as the active
        // window.
        controller.show(); // shown again while the sheet is open: the sheet stays in front
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), sheet);
        // Rejecting the sheet clears it at once, records kWelcomeKey as true and turns showWelcome
        // off. Closing and reopening does not bring it back.
        sheet->reject();                                             // gone some other way than its button
        EXPECT_EQ(controller.mainWindow()->welcomeSheet(), nullptr); // never a sheet on its way out
        EXPECT_EQ(fixture.defaults.boolean(MainWindowController::kWelcomeKey), true);
        EXPECT_FALSE(controller.mainWindow()->model().showWelcome.get());
        controller.window()->close();
        controller.show();
        EXPECT_FALSE(controller.mainWindow()->model().showWelcome.get());
    }
    // A new controller over the same defaults never shows the sheet.
    MainWindowController later(fixture.executor, store, parts, &fixture.defaults);
    later.show();
    EXPECT_EQ(later.mainWindow()->welcomeSheet(), nullptr);
}

} // namespace

} // namespace quaymark
