// The panel closing with the pointer resting on its list: Qt hides every child and sends the row
// now under the pointer a synthetic enter on the way, while the ports keep changing.
#include "store/store_fixture.h"
#include "support/patience.h"
#include "ui/menubar/grouped_port_list.h"
#include "ui/menubar/panel_page.h"
#include "ui/menubar/panel_port_row.h"
#include "ui/menubar/panel_window.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace quaymark;
using namespace quaymark::test;

namespace {

// Web servers and databases, so sections (and their headers) come and go with them.
std::vector<ListeningPort> ports(int first, int count) {
    std::vector<ListeningPort> out;
    for (int i = first; i < first + count; ++i)
        out.push_back(devPort(100 + i, 3000 + i, i % 2 ? "node" : "postgres",
                              i % 2 ? "/home/dev/app" : "/var/lib/postgresql"));
    return out;
}

} // namespace

TEST(PanelLifetime, ClosingWithTheListChangingUnderThePointerKeepsTheHoverClear) {
    StoreFixture f;
    f.makeStore();
    std::vector<ListeningPort> found = ports(0, 6);
    f.scan(found);
    auto* view = new PanelPage(f.executor, f.store);
    PanelWindow window(view, false);
    for (int cycle = 0; cycle < 24; ++cycle) {
        f.store->isMenuOpen = true;
        f.executor.settle();
        window.orderFront();
        window.setWindowOpacity(1);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, test::kPatienceMs));
        const RowId id = found[size_t(cycle) % found.size()].id();
        auto* row = static_cast<PanelPortRow*>(view->list()->row(id));
        ASSERT_NE(row, nullptr) << cycle;
        QTest::mouseMove(row, row->rect().center());
        QApplication::processEvents();
        EXPECT_EQ(view->state().hovered, id) << cycle;

        // Listeners come and go; the sections and their headers change with them.
        found = ports(cycle % 2, 4 + cycle % 3);
        f.scan(found);
        QApplication::processEvents();
        // Closing: the store hears of it first, then the window hides after its fade.
        f.store->isMenuOpen = false;
        EXPECT_FALSE(view->state().hovered) << cycle;
        window.orderOut();
        EXPECT_FALSE(view->state().hovered) << cycle;
        found = ports(cycle % 3, 5);
        f.scan(found);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_FALSE(view->state().hovered) << cycle;
    }
}

// A closed panel does no work: what changes meanwhile reaches its list as it opens.
TEST(PanelLifetime, AClosedPanelCatchesUpAsItOpens) {
    StoreFixture f;
    f.makeStore();
    f.scan(ports(0, 2));
    auto* view = new PanelPage(f.executor, f.store);
    PanelWindow window(view, false);
    window.orderFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, test::kPatienceMs));
    window.orderOut();

    f.scan(ports(0, 4));
    const RowId added = ports(3, 1)[0].id();
    EXPECT_EQ(view->list()->row(added), nullptr);
    view->catchUp(); // as the controller does before it measures the panel to open it
    EXPECT_NE(view->list()->row(added), nullptr);

    f.scan(ports(0, 1));
    EXPECT_NE(view->list()->row(added), nullptr);
    window.orderFront();
    EXPECT_EQ(view->list()->row(added), nullptr);
}
