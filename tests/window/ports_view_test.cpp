/*
 * Tests PortsView over a MainViewModel and a fixture-backed PortStore, where each fixture.scan
 * replaces the listed ports and the view must follow. The first test checks that rescans reuse row
 * widgets and keep hover and armed-kill state. It also checks that a row whose health makes it web
 * is regrouped, and that a vanished selection leaves the view while the model keeps it. The second
 * test checks that arrow keys move the selection only while the list is focused, and that an empty
 * scan shows the empty page.
 */
#include "store/port_store_test_access.h"
#include "store/store_fixture.h"
#include "ui/window/ports_view.h"

#include <QTest>
#include <gtest/gtest.h>

namespace quaymark {

namespace {

using test::devPort;

struct PortsPageView : ::testing::Test {
    test::StoreFixture fixture;
    std::shared_ptr<PortStore> store = fixture.makeStore();
    std::shared_ptr<MainViewModel> model = MainViewModel::create(store, false);
    ListeningPort web = devPort(10, 3000);
    ListeningPort db = devPort(20, 5432, "postgres");

    // Every test starts with both ports scanned under the All Ports item, giving one web row and
    // one services row.
    void SetUp() override {
        fixture.scan({web, db});
        model->selection = std::optional<SidebarItem>(SidebarItem::allPorts());
    }
};

TEST_F(PortsPageView, ScansKeepRowWidgetsAndTheirStateAndMoveARowThatTurnedWeb) {
    PortsView view(model);
    view.resize(900, 600);
    view.show();
    PortRowView* webRow = view.rowView("10:3000");
    PortRowView* dbRow = view.rowView("20:5432");
    ASSERT_TRUE(webRow && dbRow);
    EXPECT_EQ(view.sectionCount(PortGroup::web), 1);
    EXPECT_EQ(view.sectionCount(PortGroup::services), 1);
    view.page().hovered = std::optional<std::string>("10:3000");
    // Killing db only arms its kill; armedKill is checked after the rescan to show the state
    // survives it.
    view.page().kill(db);
    EXPECT_TRUE(webRow->actionsShown());
    EXPECT_TRUE(dbRow->actionsShown());
    EXPECT_TRUE(view.showsNoSelection());

    // The database answers HTTP now and a new server starts.
    PortStoreTestAccess::set(store->health, {{db.id(), Health::responding(200)}});
    // The health of 200 turns db into a web row. rowsBuilt of 3 is the first two rows plus one for
    // port 4000, so the existing widgets were reused.
    fixture.scan({web, db, devPort(30, 4000)});
    EXPECT_EQ(view.rowView("10:3000"), webRow);
    EXPECT_EQ(view.rowView("20:5432"), dbRow);
    EXPECT_TRUE(dbRow->entry().isWeb);
    EXPECT_EQ(dbRow->chipText(), "200");
    EXPECT_EQ(webRow->chipText(), "");
    EXPECT_EQ(view.sectionCount(PortGroup::web), 3);
    // The services count goes from 1 to -1, which shows that section gone once db moved to web.
    EXPECT_EQ(view.sectionCount(PortGroup::services), -1);
    EXPECT_EQ(view.rowsBuilt(), 3);
    EXPECT_EQ(view.page().hovered.get(), "10:3000");
    EXPECT_EQ(view.page().armedKill.get(), "20:5432");
    EXPECT_TRUE(dbRow->actionsShown());

    model->selectedPort = std::optional<std::string>("30:4000");
    EXPECT_FALSE(view.showsNoSelection());
    // Port 4000's row goes away while the model still holds its id, so the view must show no
    // selection.
    fixture.scan({web, db});
    EXPECT_EQ(view.rowView("30:4000"), nullptr);
    EXPECT_TRUE(view.showsNoSelection());
    EXPECT_EQ(model->selectedPort.get(), "30:4000"); // kept for a return
}

TEST_F(PortsPageView, KeysMoveTheSelectionOnlyWithFocusAndAnEmptyListShowsTheEmptyPage) {
    PortsView view(model);
    view.show();
    view.setFocus();
    // listFocused is set by hand; clearing it below shows Up being ignored.
    view.page().listFocused = true;
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(model->selectedPort.get(), "10:3000");
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(model->selectedPort.get(), "20:5432");
    view.page().listFocused = false;
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(model->selectedPort.get(), "20:5432");

    EXPECT_FALSE(view.showsEmptyPage());
    fixture.scan({});
    EXPECT_TRUE(view.showsEmptyPage());
}

} // namespace
} // namespace quaymark
