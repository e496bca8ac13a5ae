// Rows under the pointer, moved as a user moves it: through the X server's own pointer in the Xfce
// run, through Qt's test pointer offscreen.
#include "pointer.h"

#include "store/store_fixture.h"
#include "support/patience.h"
#include "ui/kit/widgets/icon_button.h"
#include "ui/menubar/grouped_port_list.h"
#include "ui/menubar/panel_page.h"
#include "ui/menubar/panel_port_row.h"
#include "ui/window/ports/port_row.h"
#include "ui/window/ports/ports_page.h"
#include "ui/window/shell/all_window_parts.h"
#include "ui/window/shell/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace quaymark {
namespace {

using test::devPort;
using test::Pointer;

template <class F> bool until(F condition) {
    return test::eventually([&] {
        QApplication::processEvents();
        return condition();
    });
}

std::vector<ListeningPort> servers(int count) {
    std::vector<ListeningPort> ports;
    for (int i = 0; i < count; ++i)
        ports.push_back(devPort(100 + i, 3000 + i, "node", "/home/dev/app" + std::to_string(i)));
    return ports;
}

// The main window on All Ports, at its default size in the screen's corner.
struct ShownWindow {
    test::StoreFixture fixture;
    std::shared_ptr<PortStore> store = fixture.makeStore();
    std::shared_ptr<MainViewModel> model = MainViewModel::create(store, false);
    std::vector<ListeningPort> ports;
    std::unique_ptr<MainWindow> window;
    bool active = false;

    explicit ShownWindow(int count) : ports(servers(count)) {
        fixture.scan(ports);
        model->sitesLoader = [] { return std::vector<LocalSites::Site>{}; };
        model->selection = std::optional(SidebarItem::allPorts());
        window = std::make_unique<MainWindow>(
            store, model, windowParts(), [] { return QStringList(); }, [] {});
        window->resize(1080, 700);
        window->move(0, 0);
        window->show();
        window->activateWindow();
        active = QTest::qWaitForWindowActive(window.get(), test::kPatienceMs);
        QApplication::processEvents();
    }
    PortsPage* page() const { return qobject_cast<PortsPage*>(window->page()); }
    PortRow* row(size_t index) const { return page()->rowView(ports.at(index).id()); }
    std::optional<RowId> hovered() const { return page()->page().hovered.get(); }
};

// The panel over many servers, shown as a window of its own in the screen's corner.
struct ShownPanel {
    test::StoreFixture fixture;
    std::shared_ptr<PortStore> store = fixture.makeStore();
    std::vector<ListeningPort> ports;
    std::unique_ptr<PanelPage> view;
    bool active = false;

    explicit ShownPanel(int count) : ports(servers(count)) {
        fixture.scan(ports);
        view = std::make_unique<PanelPage>(fixture.executor, store);
        view->move(0, 0);
        view->show();
        store->isMenuOpen = true;
        fixture.executor.settle();
        view->activateWindow();
        active = QTest::qWaitForWindowActive(view.get(), test::kPatienceMs);
        QApplication::processEvents();
    }
    ~ShownPanel() {
        store->isMenuOpen = false;
        view.reset();
    }
    PanelPortRow* row(size_t index) const {
        return static_cast<PanelPortRow*>(view->list()->row(ports.at(index).id()));
    }
    std::optional<RowId> hovered() const { return view->state().hovered; }
};

struct RowPointer : ::testing::Test {
    Pointer pointer;
};

// The row whose place holds this point of the screen, if any.
template <class Row>
std::optional<RowId> rowAt(const std::vector<ListeningPort>& ports, QPoint global,
                           const std::function<Row*(size_t)>& row) {
    for (size_t i = 0; i < ports.size(); ++i)
        if (Row* view = row(i);
            view && view->isVisible() && view->rect().contains(view->mapFromGlobal(global)))
            return ports[i].id();
    return std::nullopt;
}

// The keys move the selection and scroll the list under a pointer that stays where it is: the row
// now under it is the hovered one, and the one it left is not, nor the × it rested on.
TEST_F(RowPointer, AsTheKeysScrollTheListTheRowUnderAStillPointerIsTheHoveredOne) {
    ShownWindow w(40);
    ASSERT_TRUE(w.active);
    pointer.moveTo(w.row(0), QPoint(60, 20));
    pointer.click(); // selects it, and the list takes the keys
    ASSERT_EQ(w.model->selectedPort.get(), w.ports[0].id());
    // On the fourth row's ×.
    PortRow* rested = w.row(3);
    pointer.moveTo(rested);
    ASSERT_TRUE(until([&] { return rested->actionsShown(); }));
    IconButton* stop = rested->stopButton();
    pointer.moveTo(stop, QPoint(stop->width() / 2, 4)); // in its upper part: clear of the gap between rows
    ASSERT_TRUE(until([&] { return w.hovered() == w.ports[3].id() && stop->isHovered(); }));
    for (int i = 0; i < 25; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_GT(w.page()->scrollArea()->verticalScrollBar()->value(), 0);
    test::idle(300);
    const std::optional<RowId> under =
        rowAt<PortRow>(w.ports, pointer.global(), [&](size_t i) { return w.row(i); });
    ASSERT_TRUE(under);
    EXPECT_NE(under, w.ports[3].id());
    EXPECT_TRUE(until([&] { return w.hovered() == under; }))
        << (w.hovered() ? w.hovered()->text() : "none") << " hovered, " << under->text()
        << " under the pointer";
    EXPECT_FALSE(rested->look().hovered);
    EXPECT_FALSE(stop->isHovered());
}

TEST_F(RowPointer, AsTheKeysScrollThePanelTheRowUnderAStillPointerIsTheHoveredOne) {
    ShownPanel p(40);
    ASSERT_TRUE(p.active);
    pointer.moveTo(p.row(3), QPoint(60, 20));
    ASSERT_TRUE(until([&] { return p.hovered() == p.ports[3].id(); }));
    for (int i = 0; i < 25; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_GT(p.view->list()->verticalScrollBar()->value(), 0);
    test::idle(300);
    const std::optional<RowId> under = rowAt<QWidget>(
        p.ports, pointer.global(), [&](size_t i) { return p.view->list()->row(p.ports[i].id()); });
    ASSERT_TRUE(under);
    EXPECT_NE(under, p.ports[3].id());
    EXPECT_TRUE(until([&] { return p.hovered() == under; }))
        << (p.hovered() ? p.hovered()->text() : "none") << " hovered, " << under->text()
        << " under the pointer";
}

// Presses a row's × as a user does: onto the row, onto its × once the row shows it, and a click.
template <class Row> void pressStop(Pointer& pointer, Row* row) {
    pointer.moveTo(row, QPoint(60, 20));
    auto* stop = row->template findChild<IconButton*>("stopButton");
    ASSERT_TRUE(until([&] {
        stop = row->template findChild<IconButton*>("stopButton");
        return stop && stop->isVisible();
    }));
    pointer.moveTo(stop);
    ASSERT_TRUE(until([&] { return stop->isHovered(); }));
    pointer.click();
}

// A row armed again keeps its whole time, whatever armings came before it: the × of another row
// in between disarmed it, and the first arming's time running out later cuts nothing short.
TEST_F(RowPointer, ARowArmedAgainStaysArmedForItsWholeTime) {
    ShownWindow w(3);
    ASSERT_TRUE(w.active);
    const auto armed = [&] { return w.page()->page().armedKill.get(); };
    pressStop(pointer, w.row(0));
    ASSERT_EQ(armed(), w.ports[0].id());
    w.fixture.executor.advance(1s);
    pressStop(pointer, w.row(1));
    ASSERT_EQ(armed(), w.ports[1].id());
    w.fixture.executor.advance(1s);
    pressStop(pointer, w.row(0));
    ASSERT_EQ(armed(), w.ports[0].id());
    pointer.moveTo(w.row(1), QPoint(60, 20)); // on to the next row
    w.fixture.executor.advance(3s);           // the first arming's time is up
    QApplication::processEvents();
    EXPECT_EQ(armed(), w.ports[0].id());
    EXPECT_TRUE(w.row(0)->armedButton()->isVisible());
    w.fixture.executor.advance(1100ms);
    EXPECT_EQ(armed(), std::nullopt);
}

TEST_F(RowPointer, APanelRowArmedAgainStaysArmedForItsWholeTime) {
    ShownPanel p(3);
    ASSERT_TRUE(p.active);
    pressStop(pointer, p.row(0));
    ASSERT_EQ(p.view->state().armedKill, p.ports[0].id());
    p.fixture.executor.advance(1s);
    pressStop(pointer, p.row(1));
    ASSERT_EQ(p.view->state().armedKill, p.ports[1].id());
    p.fixture.executor.advance(1s);
    pressStop(pointer, p.row(0));
    ASSERT_EQ(p.view->state().armedKill, p.ports[0].id());
    pointer.moveTo(p.row(1), QPoint(60, 20));
    p.fixture.executor.advance(3s);
    QApplication::processEvents();
    EXPECT_EQ(p.view->state().armedKill, p.ports[0].id());
    p.fixture.executor.advance(1100ms);
    EXPECT_EQ(p.view->state().armedKill, std::nullopt);
}

} // namespace
} // namespace quaymark
