/*
 * Checks the command palette through a MainWindow after installCommandPalette is called. Ctrl+K
 * brings up a PaletteView that is found as a child of the window, typing filters its QListWidget,
 * "zzz" shows the no-match label, and Return on the single match navigates to Activity and closes
 * the palette. At the end the test resets MainWindow's palette factory with an empty value, so
 * later tests in the same process start without it.
 */
#include "store/store_fixture.h"
#include "ui/window/main_window.h"
#include "ui/window/palette_view.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace quaymark {

namespace {

TEST(PaletteView, CtrlKOpensTypingFiltersReturnRunsAndNoMatchSays) {
    installCommandPalette();
    test::StoreFixture fixture;
    auto store = fixture.makeStore();
    fixture.scan({test::devPort(10, 3000)});
    auto model = MainViewModel::create(store, false);
    MainWindow window(
        store, model, [] { return QString(); }, [] {});
    window.resize(1080, 700);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
    auto* view = window.findChild<PaletteView*>();
    ASSERT_NE(view, nullptr);
    // More than five commands are listed before anything is typed.
    EXPECT_GT(view->list()->count(), 5);
    QTest::keyClicks(view->searchField(), "zzz");
    EXPECT_TRUE(view->noMatches()->isVisibleTo(view));
    view->searchField()->clear();
    QTest::keyClicks(view->searchField(), "go to activity");
    ASSERT_EQ(view->list()->count(), 1);
    QTest::keyClick(view->searchField(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(model->currentItem(), SidebarItem::activity());
    EXPECT_FALSE(model->showPalette.get());
    MainWindow::setPaletteFactory({});
}

} // namespace

} // namespace quaymark
