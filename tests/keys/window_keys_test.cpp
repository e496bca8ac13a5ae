// The store fixture first: Qt's keywords would otherwise clash with its members.
#include "support/patience.h"
#include "support/pointer_moves.h"
#include "support/services_fixture.h"

#include "ui/kit/widgets/icon_button.h"
#include "ui/window/overview/overview_cards.h"
#include "ui/window/overview/overview_page.h"
#include "ui/window/ports/port_row.h"
#include "ui/window/ports/ports_page.h"
#include "ui/window/shell/all_window_parts.h"
#include "ui/window/shell/error_banner.h"
#include "ui/window/shell/main_window.h"
#include "ui/window/sites/sites_page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace quaymark {
namespace {

using test::devPort;

// The main window as the app builds it, with two web servers listed, a site and a message in the
// banner.
struct OpenWindow {
    test::ServicesFixture fixture{test::kLaunchingServices};
    std::shared_ptr<PortStore> store = fixture.makeStore();
    std::shared_ptr<MainViewModel> model = MainViewModel::create(store, false);
    std::unique_ptr<MainWindow> window;
    bool active = false;

    explicit OpenWindow(SidebarItem item) {
        ListeningPort shop = devPort(10, 3000), blog = devPort(20, 3001, "node", "/home/dev/blog");
        fixture.live(shop);
        fixture.live(blog);
        fixture.scan({shop, blog});
        model->sitesLoader = [] { return std::vector<LocalSites::Site>{{"shop.test", "http://shop.test"}}; };
        model->selection = std::optional(item);
        window = std::make_unique<MainWindow>(
            store, model, windowParts(), [] { return QStringList(); }, [] {});
        window->resize(1080, 700);
        window->show();
        window->activateWindow();
        active = QTest::qWaitForWindowActive(window.get(), test::kPatienceMs);
        QApplication::processEvents();
    }

    PortsPage* portsPage() const { return qobject_cast<PortsPage*>(window->page()); }
    // The row's button, shown on the selected row.
    QAbstractButton* rowButton(int64_t port, const char* name) const {
        PortRow* row = portsPage()->rowView(RowId(port == 3000 ? 10 : 20, port));
        return row ? row->findChild<QAbstractButton*>(name) : nullptr;
    }
    std::vector<std::string> opened() const { return fixture.desktop.openedURLs; }
    // Counts every press of a button in the window from now on.
    int* countPresses() {
        auto* pressed = new int(0);
        for (auto* button : window->findChildren<QAbstractButton*>())
            QObject::connect(button, &QAbstractButton::pressed, [pressed] { ++*pressed; });
        presses_.reset(pressed);
        return pressed;
    }

  private:
    std::unique_ptr<int> presses_;
};

// Keys go where Qt sends them: to the widget that has the focus.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus) << "no widget has the focus";
    QTest::keyClick(focus, key, modifiers);
}

// After a click on a row's button the list keeps the keys: the arrows move the selection, Return
// opens the selected row and Space presses nothing, however the clicked button changes or hides.
TEST(WindowKeys, AClickOnARowsButtonLeavesTheKeysWithTheList) {
    for (const char* control : {"openButton", "copyButton", "stopButton"}) {
        OpenWindow w(SidebarItem::allPorts());
        ASSERT_TRUE(w.active) << control;
        QTest::mouseClick(w.portsPage()->rowView(RowId(10, 3000)), Qt::LeftButton, {}, QPoint(60, 20));
        ASSERT_EQ(w.model->selectedPort.get(), RowId(10, 3000)) << control;
        QAbstractButton* button = w.rowButton(3000, control);
        ASSERT_TRUE(button && button->isVisible()) << control;
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents(); // what the click changes once it has returned
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(w.portsPage())) << control;

        const std::vector<std::string> openedBefore = w.opened();
        const size_t copiedBefore = w.fixture.clipboard.texts.size();
        int* pressed = w.countPresses();
        press(Qt::Key_Space);
        press(Qt::Key_Down);
        EXPECT_EQ(w.model->selectedPort.get(), RowId(20, 3001)) << control;
        press(Qt::Key_Return);
        EXPECT_EQ(*pressed, 0) << control << ": a key pressed a button";
        EXPECT_EQ(w.fixture.clipboard.texts.size(), copiedBefore) << control;
        std::vector<std::string> expected = openedBefore;
        expected.push_back("http://localhost:3001");
        EXPECT_EQ(w.opened(), expected) << control;
    }
}

TEST(WindowKeys, CtrlBackspaceAfterAClickOnStopConfirmsIt) {
    OpenWindow w(SidebarItem::allPorts());
    ASSERT_TRUE(w.active);
    QTest::mouseClick(w.portsPage()->rowView(RowId(10, 3000)), Qt::LeftButton, {}, QPoint(60, 20));
    QTest::mouseClick(w.rowButton(3000, "stopButton"), Qt::LeftButton);
    ASSERT_EQ(w.portsPage()->page().armedKill.get(), RowId(10, 3000));
    press(Qt::Key_Backspace, Qt::ControlModifier);
    w.fixture.executor.settle();
    EXPECT_EQ(w.fixture.processSignals.sent, (std::vector<std::pair<int32_t, int>>{{10, SIGTERM}}));
}

// The pointer moves on from an armed row to the next one and away: the row stays armed until its
// time is up, as the panel's rows do.
TEST(WindowKeys, AnArmedRowStaysArmedWhileThePointerIsElsewhereUntilItsTimeIsUp) {
    OpenWindow w(SidebarItem::allPorts());
    ASSERT_TRUE(w.active);
    PortRow* armed = w.portsPage()->rowView(RowId(10, 3000));
    PortRow* next = w.portsPage()->rowView(RowId(20, 3001));
    test::pointerOver(armed);
    QApplication::processEvents();
    QAbstractButton* stop = w.rowButton(3000, "stopButton");
    ASSERT_TRUE(stop && stop->isVisible());
    QTest::mouseClick(stop, Qt::LeftButton);
    ASSERT_EQ(w.portsPage()->page().armedKill.get(), RowId(10, 3000));
    test::pointerOver(next);
    QApplication::processEvents();
    w.fixture.executor.advance(std::chrono::milliseconds(500));
    QApplication::processEvents();
    EXPECT_EQ(w.portsPage()->page().armedKill.get(), RowId(10, 3000));
    EXPECT_TRUE(armed->armedButton()->isVisible());
    test::pointerOut(next);
    QApplication::processEvents();
    w.fixture.executor.advance(std::chrono::milliseconds(3000));
    QApplication::processEvents();
    EXPECT_TRUE(armed->armedButton()->isVisible());
    w.fixture.executor.advance(std::chrono::milliseconds(600));
    QApplication::processEvents();
    EXPECT_EQ(w.portsPage()->page().armedKill.get(), std::nullopt);
    EXPECT_TRUE(w.fixture.processSignals.sent.empty());
}

TEST(WindowKeys, CtrlWClosesTheWindow) {
    OpenWindow w(SidebarItem::allPorts());
    ASSERT_TRUE(w.active);
    QTest::mouseClick(w.window->searchField(), Qt::LeftButton);
    press(Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(w.window->isVisible());
}

// Where the search field had the keys, a click on a card or the banner leaves them there.
TEST(WindowKeys, AClickOnACardOrTheBannerLeavesTheKeysWithTheSearchField) {
    struct Case {
        const char* control;
        SidebarItem page;
        std::function<QAbstractButton*(OpenWindow&)> find;
        size_t opens; // by the click
    };
    const std::vector<Case> cases = {
        {"a running card's Open in Browser", SidebarItem::overview(),
         [](OpenWindow& w) -> QAbstractButton* {
             return static_cast<OverviewPage*>(w.window->page())->runningCards().front()->openButton();
         },
         1},
        {"a site's card", SidebarItem::sites(),
         [](OpenWindow& w) -> QAbstractButton* { return w.window->page()->findChild<SiteCard*>(); }, 1},
        {"the banner's dismiss", SidebarItem::overview(),
         [](OpenWindow& w) -> QAbstractButton* {
             w.store->error = std::string("Port 8080 is already in use");
             QApplication::processEvents();
             return w.window->banner()->dismissButton();
         },
         0},
    };
    for (const Case& c : cases) {
        OpenWindow w(c.page);
        ASSERT_TRUE(w.active) << c.control;
        QTest::mouseClick(w.window->searchField(), Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(w.window->searchField()));
        QAbstractButton* control = c.find(w);
        ASSERT_TRUE(control && control->isVisible()) << c.control;
        QTest::mouseClick(control, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(w.window->searchField())) << c.control;
        int* pressed = w.countPresses();
        press(Qt::Key_Return);
        EXPECT_EQ(*pressed, 0) << c.control << ": Return pressed a button";
        EXPECT_EQ(w.opened().size(), c.opens) << c.control;
    }
}

} // namespace
} // namespace quaymark
