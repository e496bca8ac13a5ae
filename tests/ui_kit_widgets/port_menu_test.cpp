/*
 * Tests that fillPortMenu turns a list of PortMenuElement values into a QMenu's actions, keeping
 * their order, titles, enabled states and submenus, with ampersands shown literally and long
 * titles elided in the middle. They also check that triggering an item passes its element's action
 * to the callback, that attachPortMenu rebuilds the menu on each aboutToShow, and that popUpUnder
 * leaves the control's widgets non-native. The helpers item, separator and typicalMenu build the
 * input, and shape reduces a built menu to strings that can be compared.
 */
#include "ui/kit/widgets/port_menu.h"

#include "ui/kit/widgets/menu_placement.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace quaymark {

namespace {

// Every item carries port 3000, so two actions from here differ only in kind and argument, which
// lets the trigger test compare whole actions.
PortMenuElement item(std::string title, PortMenuAction::Kind kind, bool enabled = true,
                     std::string argument = {}) {
    PortMenuElement e;
    e.title = std::move(title);
    e.enabled = enabled;
    e.action.kind = kind;
    e.action.port.port = 3000;
    e.action.argument = std::move(argument);
    return e;
}

// Only the kind is set; a separator's title stays empty.
PortMenuElement separator() {
    PortMenuElement e;
    e.kind = PortMenuElement::separator;
    return e;
}

// The tests index into this list: 3 is Restart, 4 the line of text, 6 the Sites submenu.
// Separators count as actions, so these indices match menu.actions() too.
std::vector<PortMenuElement> typicalMenu() {
    PortMenuElement starting;
    starting.kind = PortMenuElement::text;
    starting.title = "Starting cloudflared…";
    PortMenuElement sites;
    sites.kind = PortMenuElement::submenu;
    sites.title = "Sites (2)";
    sites.children = {item("shop.test", PortMenuAction::openSite, true, "http://shop.test"),
                      item("r&d.test", PortMenuAction::openSite, true, "http://r&d.test")};
    return {item("Open in Browser", PortMenuAction::openInBrowser),
            item("Copy URL", PortMenuAction::copyURL),
            separator(),
            item("Restart", PortMenuAction::restart),
            starting,
            item("Stop Sharing", PortMenuAction::stopTunnel),
            sites,
            separator(),
            item("Reveal Folder", PortMenuAction::revealFolder, false),
            item("Save R&D as Stack", PortMenuAction::saveAsStack)};
}

// "---" a separator, "[title]" disabled, "title >" a submenu; titles as the user reads them.
std::vector<std::string> shape(const QMenu& menu) {
    std::vector<std::string> out;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            out.push_back("---");
            continue;
        }
        // Qt escapes a literal & as &&, so undoing that reads the title as shown: "Save R&&D as
        // Stack" becomes "Save R&D as Stack".
        std::string title = action->text().replace("&&", "&").toStdString();
        if (action->menu()) title += " >";
        // The line of text is expected to come out disabled, as "[Starting cloudflared…]".
        out.push_back(action->isEnabled() ? title : "[" + title + "]");
    }
    return out;
}

TEST(PortMenuWidget, ActionsInOrderWithTitlesAndEnabledStates) {
    QMenu menu;
    fillPortMenu(menu, typicalMenu(), {});
    const std::vector<std::string> expected = {
        "Open in Browser", "Copy URL",    "---", "Restart",         "[Starting cloudflared…]",
        "Stop Sharing",    "Sites (2) >", "---", "[Reveal Folder]", "Save R&D as Stack",
    };
    EXPECT_EQ(shape(menu), expected);
    // Index 6 is Sites because the separator at 2 takes a slot.
    const QMenu* sites = menu.actions()[6]->menu();
    ASSERT_NE(sites, nullptr);
    EXPECT_EQ(shape(*sites), (std::vector<std::string>{"shop.test", "r&d.test"}));
}

TEST(PortMenuWidget, AmpersandsAreShownAsWrittenNotAsMnemonics) {
    QMenu menu;
    fillPortMenu(menu, typicalMenu(), {});
    const QAction* save = menu.actions().back();
    // A single & would mark D as a keyboard mnemonic; doubled, it is plain text, and
    // QKeySequence::mnemonic finds no key.
    EXPECT_EQ(save->text(), "Save R&&D as Stack");
    EXPECT_TRUE(QKeySequence::mnemonic(save->text()).isEmpty());
    EXPECT_EQ(menu.actions()[6]->menu()->actions()[1]->text(), "r&&d.test");
}

// A long name from outside loses its middle, not the menu its width: both ends stay readable and
// the item's tooltip gives the whole title. Short titles are left as they are.
TEST(PortMenuWidget, ALongNameIsElidedInTheMiddle) {
    // The name is 16 + 60 + 15 = 91 characters, with an & near its end, so the & has to survive
    // the elision and still come out doubled.
    const std::string name = "customer-portal-" + std::string(60, 'x') + "-storefront&api";
    PortMenuElement sites;
    sites.kind = PortMenuElement::submenu;
    sites.title = "Sites (1)";
    sites.children = {item(name + ".test", PortMenuAction::openSite, true, "http://a.test")};
    QMenu menu;
    fillPortMenu(menu,
                 {item("Copy PID", PortMenuAction::copyPID),
                  item("Save " + name + " as Stack", PortMenuAction::saveAsStack), sites},
                 {});
    menu.ensurePolished();
    // 480 pixels is the widest the menu may grow despite the long titles.
    EXPECT_LE(menu.sizeHint().width(), 480);
    const QString save = menu.actions()[1]->text();
    EXPECT_TRUE(save.startsWith("Save customer-")) << save.toStdString();
    EXPECT_TRUE(save.endsWith("&&api as Stack")) << save.toStdString();
    // U+2026 is the ellipsis that stands in for the cut middle.
    EXPECT_TRUE(save.contains(QChar(0x2026)));
    EXPECT_EQ(menu.actions()[1]->toolTip().toStdString(), "Save " + name + " as Stack");
    EXPECT_EQ(menu.actions()[0]->text(), "Copy PID");
    QMenu* sub = menu.actions()[2]->menu();
    ASSERT_TRUE(sub);
    EXPECT_LE(sub->sizeHint().width(), 480);
    // Submenu items are elided the same way, keeping the end of the name.
    EXPECT_TRUE(sub->actions()[0]->text().endsWith("api.test"));
}

TEST(PortMenuWidget, TriggeringAnItemRunsItsAction) {
    QMenu menu;
    std::vector<PortMenuAction> ran;
    const auto elements = typicalMenu();
    fillPortMenu(menu, elements, [&](const PortMenuAction& action) { ran.push_back(action); });
    menu.actions()[3]->trigger();                       // Restart
    menu.actions()[6]->menu()->actions()[1]->trigger(); // a site
    // If a text element ran an action, ran would hold three entries.
    menu.actions()[4]->trigger();                       // the line of text does nothing
    ASSERT_EQ(ran.size(), 2u);
    // This compares the whole action, port included, not just its kind.
    EXPECT_EQ(ran[0], elements[3].action);
    EXPECT_EQ(ran[1].kind, PortMenuAction::openSite);
    EXPECT_EQ(ran[1].argument, "http://r&d.test");
}

TEST(PortMenuWidget, AttachedMenuIsRebuiltEachTimeItShows) {
    QMenu menu;
    int builds = 0;
    attachPortMenu(menu,
                   [&] {
                       ++builds;
                       // The first build gives the ten-element menu and each later build a single
                       // item, so the second show proves the old actions were replaced, not
                       // appended to.
                       return builds == 1
                                  ? typicalMenu()
                                  : std::vector<PortMenuElement>{item("Copy Port", PortMenuAction::copyPort)};
                   },
                   {});
    emit menu.aboutToShow();
    EXPECT_EQ(menu.actions().size(), 10);
    emit menu.aboutToShow();
    EXPECT_EQ(shape(menu), std::vector<std::string>{"Copy Port"});
    // Only after the deferred deletions are flushed can the check below show that the rebuild
    // dropped the earlier Sites submenu.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // old submenus go later
    EXPECT_TRUE(menu.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
}

TEST(PortMenuWidget, MenuOfAGoneStoreOffersNothing) {
    QMenu menu;
    // An empty weak_ptr has no store behind it, so building has nothing to list.
    attachPortMenu(menu, std::weak_ptr<PortStore>(), ListeningPort{}, true);
    emit menu.aboutToShow();
    EXPECT_TRUE(menu.actions().isEmpty());
}

// A menu opened at a control makes a window of its own and nothing else: the control's window keeps
// drawing its widgets itself, with no native window under each of them.
TEST(MenuPlacement, OpeningAMenuAtAControlLeavesItsWindowAsItWas) {
    QWidget window;
    window.resize(300, 200);
    auto* row = new QWidget(&window);
    row->setGeometry(10, 10, 280, 40);
    auto* button = new QPushButton("…", row);
    button->setGeometry(240, 5, 30, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* menu = new QMenu(row);
    menu->addAction("Open in Browser");
    popUpUnder(*menu, *button);
    EXPECT_TRUE(menu->isVisible());
    // The popup menu is a window of its own and is skipped; any other widget with a nonzero
    // internalWinId has been given a native handle.
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->isWindow()) continue;
        EXPECT_FALSE(widget->internalWinId()) << widget->metaObject()->className() << " made native";
    }
    menu->hide();
}

} // namespace

} // namespace quaymark
