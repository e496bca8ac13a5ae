// The store fixture first: Qt's keywords would otherwise clash with its members.
#include "menu_keys.h"
#include "open_window.h"
#include "support/patience.h"
#include "support/pointer_moves.h"
#include "support/services_fixture.h"

#include "held_key.h"
#include "ui/kit/widgets/icon_button.h"
#include "ui/window/inspector/inspector_actions.h"
#include "ui/window/overview/overview_cards.h"
#include "ui/window/overview/overview_page.h"
#include "ui/window/ports/port_row.h"
#include "ui/window/ports/ports_page.h"
#include "ui/window/shell/all_window_parts.h"
#include "ui/window/shell/error_banner.h"
#include "ui/window/shell/main_window.h"
#include "ui/window/sites/sites_page.h"
#include "ui/window/stacks/stacks_page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace quaymark {
namespace {

using test::devPort;
using test::OpenWindow;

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

// A held Ctrl+Backspace on the list acts on its press only: the first hold arms the selected row,
// the next stops it, and its repeats neither confirm nor reach the row that comes up after it.
TEST(WindowKeys, AHeldCtrlBackspaceStopsAtMostOneRow) {
    OpenWindow w(SidebarItem::allPorts());
    ASSERT_TRUE(w.active);
    const auto scan = test::scanWhatRuns(w.fixture, w.store->ports.get());
    QTest::mouseClick(w.portsPage()->rowView(RowId(10, 3000)), Qt::LeftButton, {}, QPoint(60, 20));
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(w.portsPage()));
    const test::HeldKey ctrlBackspace{Qt::Key_Backspace, Qt::ControlModifier, "\b", "ctrl+BackSpace"};

    test::hold(ctrlBackspace, scan);
    EXPECT_EQ(w.portsPage()->page().armedKill.get(), RowId(10, 3000));
    EXPECT_TRUE(w.fixture.processSignals.sent.empty());

    test::hold(ctrlBackspace, scan);
    EXPECT_EQ(w.fixture.processSignals.sent, (std::vector<std::pair<int32_t, int>>{{10, SIGTERM}}));
    EXPECT_EQ(w.portsPage()->page().armedKill.get(), std::nullopt);
}

// A two-press button with the keyboard's focus, held down with Space: the first hold presses it
// once (it arms), the next presses it once more (it acts), however often the key repeats.
TEST(WindowKeys, AHeldSpaceOnATwoPressButtonPressesItOncePerHold) {
    struct Case {
        const char* button;
        SidebarItem page;
        std::function<QAbstractButton*(OpenWindow&)> find;
        std::function<bool(OpenWindow&)> armed;
        std::function<size_t(OpenWindow&)> acts; // how often it acted
    };
    const Case cases[] = {
        {"the inspector's stop", SidebarItem::allPorts(),
         [](OpenWindow& w) -> QAbstractButton* {
             QTest::mouseClick(w.portsPage()->rowView(RowId(10, 3000)), Qt::LeftButton, {}, QPoint(60, 20));
             QApplication::processEvents();
             return w.window->findChild<InspectorKillButton*>();
         },
         [](OpenWindow& w) { return w.window->findChild<InspectorKillButton*>()->isArmed(); },
         [](OpenWindow& w) { return w.fixture.processSignals.sent.size(); }},
        {"a stack's Delete", SidebarItem::stacks(),
         [](OpenWindow& w) -> QAbstractButton* {
             auto* page = w.window->findChild<StacksPage*>();
             return page && !page->cards().empty() ? page->cards()[0]->deleteButton() : nullptr;
         },
         [](OpenWindow& w) {
             return w.window->findChild<StacksPage*>()->cards()[0]->deleteButton()->text() ==
                    StacksModel::kConfirmDelete;
         },
         [](OpenWindow& w) { return 1 - w.store->stacks.get().size(); }},
    };
    const test::HeldKey space{Qt::Key_Space, Qt::NoModifier, " ", "space"};
    for (const Case& c : cases) {
        OpenWindow w(c.page, [](PortStore& store) {
            store.addStack("Shop", {{"npm run dev", "/home/dev/shop"}});
        });
        ASSERT_TRUE(w.active) << c.button;
        QAbstractButton* button = c.find(w);
        ASSERT_TRUE(button && button->isVisible()) << c.button;
        button->setFocus(Qt::TabFocusReason);
        const auto scan = test::scanWhatRuns(w.fixture, w.store->ports.get());

        test::hold(space, scan);
        EXPECT_TRUE(c.armed(w)) << c.button;
        EXPECT_EQ(c.acts(w), 0u) << c.button;

        test::hold(space, scan);
        EXPECT_EQ(c.acts(w), 1u) << c.button;
    }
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

// The Menu key and Shift+F10 on the list open the selected row's menu, at the row.
TEST(WindowKeys, TheMenuKeyOpensTheSelectedRowsMenu) {
    for (const test::MenuKey& c : test::kMenuKeys) {
        OpenWindow w(SidebarItem::allPorts());
        ASSERT_TRUE(w.active) << c.keys;
        QTest::mouseClick(w.portsPage()->rowView(RowId(10, 3000)), Qt::LeftButton, {}, QPoint(60, 20));
        press(Qt::Key_Down);
        ASSERT_EQ(w.model->selectedPort.get(), RowId(20, 3001)) << c.keys;
        press(c.key, c.modifiers);
        PortRow* row = w.portsPage()->rowView(RowId(20, 3001));
        QMenu* menu = row ? row->openMenu() : nullptr;
        ASSERT_TRUE(menu && menu->isVisible()) << c.keys << " opened no menu";
        EXPECT_EQ(menu->actions().value(0) ? menu->actions()[0]->text().toStdString() : "", "Open in Browser")
            << c.keys;
        // Under the row, not wherever the pointer was.
        EXPECT_EQ(menu->pos().y(), row->mapToGlobal(QPoint(0, row->height())).y()) << c.keys;
        menu->close();
    }
}

// A row's menu, opened by a right click, leaves the row marked as hovered (its buttons shown) for as
// long as the menu is open, wherever the pointer goes meanwhile; closed, the row is at rest again.
TEST(WindowKeys, ARowStaysMarkedWhileItsMenuIsOpen) {
    OpenWindow w(SidebarItem::allPorts());
    ASSERT_TRUE(w.active);
    PortRow* row = w.portsPage()->rowView(RowId(20, 3001)); // not selected, not under the pointer
    ASSERT_TRUE(row);
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(60, 20), row->mapToGlobal(QPoint(60, 20)));
    QApplication::sendEvent(row, &click);
    QMenu* menu = row->openMenu();
    ASSERT_TRUE(menu && menu->isVisible());
    QApplication::processEvents();
    QAbstractButton* copy = w.rowButton(3001, "copyButton");
    EXPECT_TRUE(copy && copy->isVisible()) << "the row shows no mark while its menu is open";
    menu->close();
    QApplication::processEvents();
    EXPECT_FALSE(copy && copy->isVisible()) << "the row stayed marked after its menu closed";
}

// Down in the search field goes on to the list: with one match it selects it, and the keys stay
// with the list.
TEST(WindowKeys, DownInTheSearchFieldSelectsTheMatch) {
    OpenWindow w(SidebarItem::allPorts());
    ASSERT_TRUE(w.active);
    w.window->searchField()->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(w.window->searchField(), "blog");
    ASSERT_EQ(w.window->subtitle(), "1 listening");
    press(Qt::Key_Down);
    EXPECT_EQ(w.model->selectedPort.get(), RowId(20, 3001));
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(w.portsPage()));
    press(Qt::Key_Return);
    EXPECT_EQ(w.opened(), std::vector<std::string>{"http://localhost:3001"});
}

// After a new query, Down in the search field selects the first match, not the row after the one
// selected before; with the query as it was, Down goes on from the selection.
TEST(WindowKeys, DownAfterANewQuerySelectsTheFirstMatch) {
    OpenWindow w(SidebarItem::allPorts());
    ASSERT_TRUE(w.active);
    w.model->selectedPort = std::optional(RowId(20, 3001)); // the second of the two
    w.window->searchField()->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(w.window->searchField(), "300");
    ASSERT_EQ(w.window->subtitle(), "2 listening");
    press(Qt::Key_Down);
    EXPECT_EQ(w.model->selectedPort.get(), RowId(10, 3000));
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(w.portsPage()));
    w.window->searchField()->setFocus(Qt::MouseFocusReason);
    press(Qt::Key_Down);
    EXPECT_EQ(w.model->selectedPort.get(), RowId(20, 3001));
}

// After the palette shows a port or a page, the keys go to what it showed: the list takes the
// arrows, and the sidebar (which Qt would hand the keys as the palette goes) does not.
TEST(WindowKeys, ThePalettesShowAndGoToLeaveTheKeysWithWhatTheyShowed) {
    struct Case {
        const char* query;
        SidebarItem page;
    };
    for (const Case& c :
         {Case{"show blog", SidebarItem::allPorts()}, Case{"go to watched", SidebarItem::watched()}}) {
        OpenWindow w(SidebarItem::overview());
        ASSERT_TRUE(w.active) << c.query;
        press(Qt::Key_K, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), c.query);
        press(Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_FALSE(w.model->showPalette.get()) << c.query;
        ASSERT_EQ(w.model->currentItem(), c.page) << c.query;
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus) << c.query;
        EXPECT_TRUE(focus == w.window->page() || w.window->page()->isAncestorOf(focus))
            << c.query << ": the keys are with " << focus->metaObject()->className();
        press(Qt::Key_Down);
        EXPECT_EQ(w.model->currentItem(), c.page) << c.query << ": Down switched pages";
    }
}

} // namespace
} // namespace quaymark
