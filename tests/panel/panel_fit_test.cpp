// The panel on a screen too short for all it holds: it stays on the screen, its search bar and
// footer in sight, and the blocks between them scroll.
#include "store/store_fixture.h"
#include "support/patience.h"
#include "support/port_events.h"
#include "ui/kit/widgets/fitting_scroll_area.h"
#include "ui/menubar/grouped_port_list.h"
#include "ui/menubar/menu_bar_controller.h"
#include "ui/menubar/panel_page.h"
#include "ui/menubar/panel_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace quaymark;
using namespace quaymark::test;

namespace {

QRect onScreen(const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// Shows the page alone, cut to the height of a short screen's panel.
bool shownShort(PanelPage& page) {
    page.setHeightLimit(360);
    page.show();
    page.activateWindow();
    const bool exposed = QTest::qWaitForWindowExposed(&page, test::kPatienceMs);
    QApplication::processEvents();
    return exposed;
}

} // namespace

TEST(PanelFit, ATallPanelStaysOnItsScreenAndItsMiddleScrolls) {
    StoreFixture f;
    f.makeStore();
    f.scan(manyPorts(12));
    MenuBarController controller(f.executor, f.store);
    PanelPage* page = controller.panelPage();
    page->sharedState().showRecent = true;
    page->sharedState().showAllRecent = true;
    f.store->addStack("shop", {{"npm run dev", "/home/dev/shop"}});
    f.store->addStack("blog", {{"hugo server", "/home/dev/blog"}});
    f.store->events = nodeEvents(f.store->clock().now(), 40);

    controller.togglePanel();
    PanelWindow* window = controller.panelWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, test::kPatienceMs));
    QApplication::processEvents();

    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(area.contains(frame))
        << "frame " << frame.y() << "+" << frame.height() << " in " << area.y() << "+" << area.height();
    for (const char* name : {"searchBar", "footer"}) {
        const QWidget* kept = page->findChild<QWidget*>(name);
        ASSERT_TRUE(kept) << name;
        EXPECT_TRUE(kept->isVisible()) << name;
        EXPECT_TRUE(frame.contains(onScreen(kept))) << name;
    }
    // What did not fit is a scroll away.
    QScrollBar* bar = page->body()->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    const QWidget* recent = page->findChild<QWidget*>("recentBlock");
    ASSERT_TRUE(recent);
    const QRect shown = onScreen(page->body()->viewport());
    EXPECT_EQ(onScreen(recent).bottom(), shown.bottom());
}

// On a screen so short that the panel's body is lower than the port list, the arrow keys still
// bring each selected row into sight: the list scrolls to it, and the body to where it now is.
TEST(PanelFit, TheSelectedRowStaysInSightOfABodyLowerThanTheList) {
    StoreFixture f;
    f.makeStore();
    f.scan(manyPorts(20));
    PanelPage page(f.executor, f.store);
    ASSERT_TRUE(shownShort(page));
    const QWidget* body = page.body()->viewport();
    ASSERT_LT(body->height(), page.list()->height()) << "the list is taller than the body";

    for (int press = 0; press < 20; ++press) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        QTest::keyClick(focused, Qt::Key_Down);
        QApplication::processEvents();
        ASSERT_TRUE(page.state().selection) << press;
        const QWidget* row = page.list()->row(*page.state().selection);
        ASSERT_TRUE(row) << press;
        const QRect shown = onScreen(body).intersected(onScreen(page.list()->viewport()));
        EXPECT_TRUE(shown.contains(onScreen(row)))
            << "row " << press << " at " << onScreen(row).y() << "+" << row->height() << " in " << shown.y()
            << "+" << shown.height();
    }
}

// With the list and the body scrolled down, a new query's selected row (its first) comes into
// sight, and Return opens that one.
TEST(PanelFit, ANewQueryBringsItsSelectedRowIntoSight) {
    for (int limit : {360, 0}) {
        StoreFixture f;
        f.makeStore();
        f.scan(manyPorts(20));
        PanelPage page(f.executor, f.store);
        if (limit) page.setHeightLimit(limit);
        page.show();
        page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, test::kPatienceMs));
        QApplication::processEvents();
        for (QScrollBar* bar : {page.list()->verticalScrollBar(), page.body()->verticalScrollBar()})
            bar->setValue(bar->maximum());
        ASSERT_GT(page.list()->verticalScrollBar()->value() + page.body()->verticalScrollBar()->value(), 0);

        QTest::keyClicks(page.searchField(), "node");
        QApplication::processEvents();
        const QWidget* first = page.list()->row(RowId(100, 3000));
        ASSERT_TRUE(first) << limit;
        const QRect shown = onScreen(page.body()->viewport()).intersected(onScreen(page.list()->viewport()));
        EXPECT_TRUE(shown.contains(onScreen(first)))
            << limit << ": row at " << onScreen(first).y() << " in " << shown.y() << "+" << shown.height();
    }
}

// On a short screen the error banner comes last, below what the panel shows: a message that comes
// (a shortcut the desktop refused, a failed stop) scrolls the body to it.
TEST(PanelFit, ANewErrorComesIntoSightOfAShortPanel) {
    StoreFixture f;
    f.makeStore();
    f.scan(manyPorts(20));
    f.store->addStack("shop", {{"npm run dev", "/home/dev/shop"}});
    PanelPage page(f.executor, f.store);
    ASSERT_TRUE(shownShort(page));
    ASSERT_EQ(page.body()->verticalScrollBar()->value(), 0);

    f.store->error = "Ctrl+Alt+J is already used by another app.";
    const QWidget* banner = page.findChild<QWidget*>("errorBlock");
    ASSERT_TRUE(banner);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return banner->isVisible() && onScreen(page.body()->viewport()).contains(onScreen(banner)); },
        test::kPatienceMs))
        << "the banner is out of sight";
}
