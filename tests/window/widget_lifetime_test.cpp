// Widgets that go away while Qt still holds them: a page replaced from inside its own click, a
// row removed from under a resting pointer. Under the sanitizers a use after free fails these.
#include "async/manual_executor.h"
#include "store/fixture_store.h"
#include "store/store_fixture.h"
#include "support/patience.h"
#include "ui/window/overview/overview_cards.h"
#include "ui/window/overview/overview_page.h"
#include "ui/window/ports/port_row.h"
#include "ui/window/ports/ports_page.h"
#include "ui/window/shell/all_window_parts.h"
#include "ui/window/shell/main_window.h"
#include "ui/window/shell/main_window_controller.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace quaymark {

namespace {

using test::devPort;

void runDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

struct ShownWindow : ::testing::Test {
    ManualExecutor executor;
    FixtureStore fixture{executor, executor.clock()};
    std::shared_ptr<PortStore> store = fixture.store();
    std::shared_ptr<MainViewModel> model = MainViewModel::create(store, false);
    std::unique_ptr<MainWindow> window;

    void SetUp() override {
        fixture.setPorts({devPort(10, 3000), devPort(20, 5173, "vite", "/home/dev/blog"),
                          devPort(30, 5432, "postgres", "/var/lib/postgresql")});
        model->sitesLoader = [] { return std::vector<LocalSites::Site>{}; };
        window = std::make_unique<MainWindow>(
            store, model, windowParts(),
            [] {
                return QStringList{"Ctrl", "Alt", "P"};
            },
            [] {});
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), test::kPatienceMs));
    }
    void TearDown() override {
        window.reset();
        runDeferredDeletes();
    }

    OverviewPage* overview() {
        model->selection = SidebarItem::overview();
        runDeferredDeletes();
        return qobject_cast<OverviewPage*>(window->page());
    }
};

} // namespace

// The click that navigates is still being delivered to the tile or card it came from.
TEST_F(ShownWindow, ClicksOnOverviewTilesAndARunningCardNavigateAndTheWindowLives) {
    ASSERT_NE(overview(), nullptr);
    const size_t tiles = overview()->tiles().size();
    ASSERT_EQ(tiles, 4u);
    for (size_t i = 0; i < tiles; ++i) {
        StatCard* tile = overview()->tiles()[i];
        const bool navigates = tile->isPressable();
        const QPointer<QWidget> page = window->page();
        QTest::mouseClick(tile, Qt::LeftButton);
        EXPECT_EQ(window->page() != page, navigates) << tile->title().toStdString();
        runDeferredDeletes();
        EXPECT_EQ(page.isNull(), navigates) << tile->title().toStdString(); // the old page went
    }

    const auto cards = overview()->runningCards();
    ASSERT_FALSE(cards.empty());
    const RowId id = cards.front()->entry().id();
    QTest::mouseClick(cards.front(), Qt::LeftButton);
    runDeferredDeletes();
    EXPECT_EQ(model->currentItem(), SidebarItem::allPorts());
    EXPECT_EQ(model->selectedPort.get(), id);
    auto* ports = qobject_cast<PortsPage*>(window->page());
    ASSERT_NE(ports, nullptr);
    EXPECT_NE(ports->rowView(id), nullptr);
    EXPECT_TRUE(window->isVisible());
}

// Each removal hides a row under the pointer or above it, and Qt moves the hover to whatever row
// is under the pointer then, while the list is being rearranged.
TEST(PortsPageLifetime, RowsAboveTheOneUnderThePointerGoOneByOne) {
    test::StoreFixture fixture;
    std::shared_ptr<PortStore> store = fixture.makeStore();
    std::shared_ptr<MainViewModel> model = MainViewModel::create(store, false);
    std::vector<ListeningPort> ports;
    for (int i = 0; i < 12; ++i)
        ports.push_back(
            devPort(100 + i, 3000 + i, "node", "/home/developer/projects/app" + std::to_string(i)));
    fixture.scan(ports);
    model->selection = std::optional<SidebarItem>(SidebarItem::allPorts());
    PortsPage view(model);
    view.resize(900, 900);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, test::kPatienceMs));

    // The pointer rests over the middle of the list. A row above it goes, so the rows below move
    // up under the resting pointer; then the row Qt last saw under the pointer goes too.
    PortRow* middle = view.rowView(ports[6].id());
    ASSERT_NE(middle, nullptr);
    const QPoint rest = middle->mapTo(&view, middle->rect().center());
    QTest::mouseMove(&view, rest);
    EXPECT_EQ(view.page().hovered.get(), ports[6].id());
    while (ports.size() > 2) {
        const std::optional<RowId> hovered = view.page().hovered.get();
        ports.erase(ports.begin());
        fixture.scan(ports);
        QApplication::processEvents();
        std::erase_if(ports, [&](const ListeningPort& p) { return p.id() == hovered; });
        fixture.scan(ports);
        QApplication::processEvents();
        // The pointer twitches, so Qt knows the row under it again.
        QTest::mouseMove(&view, rest + QPoint(1, 0));
        QTest::mouseMove(&view, rest);
    }
    runDeferredDeletes();
    for (const auto& port : ports)
        EXPECT_NE(view.rowView(port.id()), nullptr);
    EXPECT_EQ(view.rowsBuilt(), 12);
    // The last row goes from under the pointer too, and takes its hover with it.
    fixture.scan({});
    runDeferredDeletes();
    EXPECT_TRUE(view.showsEmptyPage());
    EXPECT_EQ(view.page().hovered.get(), std::nullopt);
}

} // namespace quaymark
