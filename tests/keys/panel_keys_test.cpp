// The store fixture first: Qt's keywords would otherwise clash with its members.
#include "support/services_fixture.h"

#include "held_key.h"
#include "menu_keys.h"
#include "support/fake_hot_key_back_end.h"
#include "support/port_events.h"
#include "ui/menubar/grouped_port_list.h"
#include "ui/menubar/panel_footer.h"
#include "ui/menubar/panel_page.h"
#include "ui/menubar/panel_port_row.h"
#include "ui/menubar/panel_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>

namespace quaymark {
namespace {

using test::devPort;

// The panel as the app opens it: the list with its footer in the panel window, a web server and
// a database listed, a stack, seven recent events (enough for "Show all") and a message in the
// banner.
struct OpenPanel {
    // Start runs the stack's command through a fake login shell.
    test::ServicesFixture fixture{{.home = true, .shell = true}};
    std::shared_ptr<PortStore> store = fixture.makeStore();
    test::FakeDesktopHotKey hotKey{fixture.defaults, fixture.executor};
    PanelPage* page = new PanelPage(fixture.executor, store);
    PanelWindow window{page, false};
    int cancels = 0;

    OpenPanel() {
        fixture.scan({devPort(10, 3000, "node", "/home/dev/shop"),
                      devPort(30, 5432, "postgres", "/var/lib/postgresql")});
        store->addStack("Shop", {{"npm run dev", "/home/dev/shop"}});
        std::vector<PortEvent> events;
        for (int i = 0; i < 7; ++i)
            events.push_back(test::portEvent("server " + std::to_string(i), 4000 + i,
                                             fixture.executor.clock().now(), i % 2 == 0));
        store->events = events;
        store->error = std::string("Port 8080 is already in use");
        page->setFooter(new PanelFooter(page->sharedState(), store, hotKey.hotKey, {}));
        window.onCancel = [this] { ++cancels; };
        window.setFrame(QRect(100, 100, 400, 600));
        window.orderFront();
        store->isMenuOpen = true; // focuses the search field on the next turn
        QApplication::processEvents();
    }
    ~OpenPanel() { store->isMenuOpen = false; }

    QLineEdit* search() const { return page->searchField(); }
    // Keys go where Qt sends them: to the widget that has the focus.
    static void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    static void type(const char* text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    QAbstractButton* shown(const char* name) const {
        for (auto* button : window.findChildren<QAbstractButton*>(name))
            if (button->isVisible()) return button;
        return nullptr;
    }
    QAbstractButton* chip(const char* filter) const {
        for (auto* button : window.findChildren<QAbstractButton*>("chip"))
            if (button->isVisible() && button->property("filter").toString() == filter) return button;
        return nullptr;
    }
    // The row chosen with the arrows shows its buttons.
    QAbstractButton* selectedRowButton(const char* name) const {
        const auto selection = page->state().selection;
        QWidget* row = selection ? page->list()->row(*selection) : nullptr;
        return row ? row->findChild<QAbstractButton*>(name) : nullptr;
    }
};

// After a click on any control of the panel, every key still reaches the search field: letters are
// typed after the query (never in place of it), Return and the arrows act on the rows and never
// press the button clicked last, Esc clears the query before it closes the panel.
TEST(PanelKeys, AClickOnAnyControlLeavesEveryKeyToTheSearchField) {
    struct Case {
        const char* control;
        std::function<QAbstractButton*(OpenPanel&)> find;
    };
    const std::vector<Case> cases = {
        {"a row's Copy", [](OpenPanel& p) { return p.selectedRowButton("copyButton"); }},
        {"a row's stop, which arms it", [](OpenPanel& p) { return p.selectedRowButton("stopButton"); }},
        {"a filter chip", [](OpenPanel& p) { return p.chip("Web"); }},
        {"a stack's Start", [](OpenPanel& p) { return p.shown("startStack"); }},
        {"the RECENT header", [](OpenPanel& p) { return p.shown("recentToggle"); }},
        {"Show all",
         [](OpenPanel& p) {
             p.shown("recentToggle")->click();
             QApplication::processEvents(); // the section expands
             QApplication::processEvents(); // and shows what it holds
             return p.shown("showAllRecent");
         }},
        {"the banner's Dismiss", [](OpenPanel& p) { return p.shown("dismissError"); }},
        {"the window button", [](OpenPanel& p) { return p.shown("openWindowButton"); }},
    };
    for (const Case& c : cases) {
        OpenPanel p;
        ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(p.search()))
            << "the open panel's field has no focus";
        p.type("s");
        p.press(Qt::Key_Down);
        QAbstractButton* control = c.find(p);
        ASSERT_TRUE(control) << c.control;
        QTest::mouseClick(control, Qt::LeftButton);
        QApplication::processEvents(); // what the click rebuilds once it has returned
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(p.search())) << c.control;

        p.press(Qt::Key_Tab);
        p.type("h");
        EXPECT_EQ(p.search()->text(), "sh") << c.control;
        int pressed = 0;
        for (auto* button : p.window.findChildren<QAbstractButton*>())
            QObject::connect(button, &QAbstractButton::pressed, [&pressed] { ++pressed; });
        p.press(Qt::Key_Down);
        EXPECT_EQ(p.page->state().selection, RowId(10, 3000)) << c.control;
        p.press(Qt::Key_Return);
        EXPECT_EQ(pressed, 0) << c.control << ": Return pressed a button";
        EXPECT_EQ(p.fixture.desktop.openedURLs, std::vector<std::string>{"http://localhost:3000"})
            << c.control;

        p.press(Qt::Key_Escape);
        EXPECT_EQ(p.search()->text(), "") << c.control;
        EXPECT_EQ(p.cancels, 0) << c.control << ": Esc closed the panel with a query typed";
        p.press(Qt::Key_Escape);
        EXPECT_EQ(p.cancels, 1) << c.control;
    }
}

// A held stop key acts on its press only. Three twin servers listed under a query, or a row chosen
// with the arrows: holding Ctrl+Backspace (or K) arms the first row, and its repeats stop nothing,
// arm nothing else, and neither erase the query nor type into it; the next press stops that one
// row, and holding it on stops none of the rows that come up as the stopped one goes.
TEST(PanelKeys, AHeldStopKeyStopsAtMostOneRowAndLeavesTheQuery) {
    struct Case {
        const char* query;
        test::HeldKey key;
    };
    const Case cases[] = {
        {"c6twin", {Qt::Key_Backspace, Qt::ControlModifier, "\b", "ctrl+BackSpace"}},
        {"", {Qt::Key_K, Qt::NoModifier, "k", "k"}},
    };
    for (const Case& c : cases) {
        OpenPanel p;
        std::vector<ListeningPort> twins;
        for (int32_t i = 0; i < 3; ++i) {
            twins.push_back(devPort(41 + i, 28051 + i, "python3", "/home/dev/c6twin"));
            p.fixture.live(twins.back());
        }
        const auto scan = test::scanWhatRuns(p.fixture, twins);
        scan();
        ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(p.search()));
        p.type(c.query);
        if (!*c.query) p.press(Qt::Key_Down);

        test::hold(c.key, scan);
        EXPECT_EQ(p.page->state().armedKill, RowId(41, 28051)) << c.key.xdotool;
        EXPECT_EQ(p.fixture.processSignals.sent, (std::vector<std::pair<int32_t, int>>{})) << c.key.xdotool;
        EXPECT_EQ(p.search()->text().toStdString(), c.query) << c.key.xdotool;

        test::hold(c.key, scan);
        EXPECT_EQ(p.fixture.processSignals.sent, (std::vector<std::pair<int32_t, int>>{{41, SIGTERM}}))
            << c.key.xdotool;
        EXPECT_FALSE(p.page->state().armedKill) << c.key.xdotool;
        EXPECT_EQ(p.search()->text().toStdString(), c.query) << c.key.xdotool;
    }
}

// The Menu key and Shift+F10 open the menu of the row the arrows chose, at that row; with no row
// chosen they open no port's menu.
TEST(PanelKeys, TheMenuKeyOpensTheChosenRowsMenu) {
    for (const test::MenuKey& c : test::kMenuKeys) {
        OpenPanel p;
        ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(p.search())) << c.keys;
        QTest::keyClick(p.search(), c.key, c.modifiers);
        for (QWidget* shown : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<QMenu*>(shown) && shown->isVisible())
                << c.keys << " with no row chosen";
        p.press(Qt::Key_Down);
        ASSERT_TRUE(p.page->state().selection) << c.keys;
        auto* row = qobject_cast<PanelPortRow*>(p.page->list()->row(*p.page->state().selection));
        ASSERT_TRUE(row) << c.keys;
        QTest::keyClick(p.search(), c.key, c.modifiers);
        QMenu* menu = row->openMenu();
        ASSERT_TRUE(menu && menu->isVisible()) << c.keys << " opened no menu";
        EXPECT_EQ(menu->actions().value(0) ? menu->actions()[0]->text().toStdString() : "", "Open in Browser")
            << c.keys;
        EXPECT_EQ(p.search()->text(), QString()) << c.keys; // the key typed nothing
        menu->close();
    }
}

} // namespace
} // namespace quaymark
