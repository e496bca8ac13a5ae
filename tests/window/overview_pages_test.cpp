/*
 * Tests the overview, stacks and sites pages against a fixture store that runs on a manual
 * executor, in-memory defaults and a fake desktop. Each test builds a page over the shared view
 * model, then changes the data through the fixture or the store's fields, and checks the widgets
 * the page builds or keeps. Time only moves when the executor is advanced, so relative times and
 * uptimes can be checked exactly. Later tests also cover assistive names and actions, page widths
 * with long names, and a card's shadow grabbed from the screen.
 */
#include "async/manual_executor.h"
#include "platform/defaults.h"
#include "store/fixture_store.h"
#include "store/port_store_test_access.h"
#include "store/store_fixture.h"
#include "store/stored_keys.h"
#include "support/fake_platform.h"
#include "support/pointer_moves.h"
#include "ui/kit/widgets/health_dot.h"
#include "ui/kit/widgets/icon_button.h"
#include "ui/kit/widgets/port_pill.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/kit/widgets/rolling_number.h"
#include "ui/window/overview/overview_cards.h"
#include "ui/window/overview/overview_page.h"
#include "ui/window/parts/empty_page.h"
#include "ui/window/parts/hover_lift.h"
#include "ui/window/parts/main_view_model.h"
#include "ui/window/parts/page_header.h"
#include "ui/window/parts/web_preview_image.h"
#include "ui/window/sites/sites_page.h"
#include "ui/window/stacks/stacks_page.h"

#include <QAccessible>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

namespace quaymark {

namespace {

using test::devPort;

// Members are built in declaration order, so the executor, defaults and desktop exist before the
// fixture's lambda reads them, and the store and model come after the fixture.
struct Pages : ::testing::Test {
    ManualExecutor executor;
    InMemoryDefaults defaults;
    test::FakeDesktop desktop;
    // The immediately invoked lambda fills in the services; pointing them at the fake desktop is
    // what lets the sites test read the opened URLs back from desktop.openedURLs.
    FixtureStore fixture{[this] {
        PortStore::Services services(executor, executor.clock(), defaults);
        services.desktop = &desktop;
        return services;
    }()};
    std::shared_ptr<PortStore> store = fixture.store();
    std::shared_ptr<MainViewModel> model = MainViewModel::create(store, false);

    // Linear search by title; it returns nullptr when no tile matches, so callers assert on the
    // result before using it.
    static StatCard* tile(OverviewPage& page, const QString& title) {
        for (StatCard* card : page.tiles())
            if (card->title() == title) return card;
        return nullptr;
    }

    // With started left false, such an event is summarised as "Stopped on <port>", as the overview
    // tests expect.
    static PortEvent event(int64_t port, bool started = false) {
        PortEvent e;
        e.port = port;
        e.name = "node";
        e.started = started;
        return e;
    }

    // Each stack gets one command, run in /home/dev/<name>, so a stack's name and folder always
    // match.
    static Stack stack(std::string name) {
        Stack s;
        s.name = std::move(name);
        s.commands = {{"npm run dev", "/home/dev/" + s.name}};
        return s;
    }
};

// With no ports set, clicking each tile must select its target, and the "Exposed to network" tile
// must leave the overview selected.
TEST_F(Pages, TilesOpenTheirPagesAndTheExposedTileDoesNothing) {
    OverviewPage page(model);
    page.resize(1000, 800);
    page.show();
    const std::vector<std::pair<QString, SidebarItem>> cases = {
        {"Listening", SidebarItem::allPorts()},
        {"Web servers", SidebarItem::group(PortGroup::web)}, // reads 0, still opens
        {"Databases & services", SidebarItem::group(PortGroup::services)},
        {"Exposed to network", SidebarItem::overview()},
    };
    for (const auto& [title, target] : cases) {
        // The selection is reset before every click, so each case starts from the overview and
        // cannot pass on the previous click's result.
        model->selection = SidebarItem::overview();
        StatCard* card = tile(page, title);
        ASSERT_NE(card, nullptr) << title.toStdString();
        QTest::mouseClick(card, Qt::LeftButton);
        EXPECT_EQ(model->currentItem(), target) << title.toStdString();
    }
    EXPECT_EQ(tile(page, "Exposed to network")->detail(), "Reachable from your LAN");
    EXPECT_EQ(tile(page, "Web servers")->detail(), "");
    // An empty store shows the "All quiet" page in place of the running section.
    EXPECT_FALSE(page.findChild<EmptyPage*>()->isHidden());
    EXPECT_EQ(page.findChild<EmptyPage*>()->title(), "All quiet");
    EXPECT_TRUE(page.findChild<QWidget*>("running")->isHidden());
    EXPECT_EQ(page.header()->subtitle(), "Nothing is listening right now.");
}

// The page is shown before any data arrives, so both sections start hidden; 13 ports, 7 events and
// 5 stacks then go past the limits of 12 cards, 6 rows and 4 stacks.
TEST_F(Pages, TheOverviewShowsTwelveCardsSixEventsAndFourStacks) {
    OverviewPage page(model);
    page.resize(1000, 800);
    page.show();
    EXPECT_TRUE(page.findChild<QWidget*>("recentActivity")->isHidden());
    EXPECT_TRUE(page.findChild<QWidget*>("stacks")->isHidden());

    std::vector<ListeningPort> ports;
    // Ports 3000 to 3012, each with its own pid and folder.
    for (int i = 0; i < 13; ++i)
        ports.push_back(devPort(100 + i, 3000 + i, "node", "/home/dev/app" + std::to_string(i)));
    fixture.setPorts(ports);
    std::vector<PortEvent> events;
    for (int64_t i = 0; i < 7; ++i)
        events.push_back(event(4000 + i));
    store->events = events;
    fixture.setStacks({stack("a"), stack("b"), stack("c"), stack("d"), stack("e")});

    const auto cards = page.runningCards();
    ASSERT_EQ(cards.size(), 12u);
    // The first card is port 3000, the first port given.
    EXPECT_EQ(cards.front()->entry().port.port, 3000);
    // Exactly 12 cards exist as children, so the thirteenth is not even built hidden.
    EXPECT_EQ(page.findChildren<RunningCard*>().size(), 12);
    ASSERT_EQ(page.eventRows().size(), 6u);
    EXPECT_EQ(page.eventRows().front()->summary(), "Stopped on 4000");
    ASSERT_EQ(page.stackRows().size(), 4u);
    EXPECT_EQ(page.stackRows().front()->startButton()->accessibleName(), "Start a");
    // The header and the Listening tile count all 13 ports, not only the 12 cards shown.
    EXPECT_EQ(page.header()->subtitle(), "13 servers are listening on this computer.");
    EXPECT_TRUE(page.findChild<EmptyPage*>()->isHidden());
    EXPECT_EQ(tile(page, "Listening")->value(), "13");

    // Clicking a card moves to the all-ports list and selects that card's row id.
    QTest::mouseClick(cards.front(), Qt::LeftButton);
    EXPECT_EQ(model->currentItem(), SidebarItem::allPorts());
    EXPECT_EQ(model->selectedPort.get(), cards.front()->entry().id());
}

// The recent times follow the clock while the page shows and catch up as it shows again; a hidden
// page runs no timer for them.
TEST_F(Pages, RecentTimesFollowTheClockWhileShown) {
    using namespace std::chrono_literals;
    // Starts 150 s ago: 150 / 60 gives "2 min. ago". After 59 s more (209 s) the text has not
    // changed yet; only at 60 s (210 s) does it turn to "3 min. ago", so the text moves on once
    // the full 60 s have passed, not as soon as the age crosses a minute.
    OverviewPage page(model);
    page.resize(1000, 800);
    page.show();
    PortEvent started = event(3000, true);
    started.date = store->clock().now() - 150s;
    store->events = {started};
    ASSERT_EQ(page.eventRows().size(), 1u);
    EventRow* row = page.eventRows().front();
    EXPECT_EQ(row->time().toStdString(), "2 min. ago");
    executor.advance(59s);
    EXPECT_EQ(row->time().toStdString(), "2 min. ago");
    executor.advance(1s);
    EXPECT_EQ(row->time().toStdString(), "3 min. ago");

    // Hiding the page removes exactly one timer; showing it again refreshes at once, to 150 + 60 +
    // 600 = 810 s, which reads "13 min. ago".
    const size_t timers = executor.timerCount();
    page.hide();
    EXPECT_EQ(executor.timerCount(), timers - 1);
    executor.advance(10min);
    EXPECT_EQ(row->time().toStdString(), "3 min. ago");
    page.show();
    EXPECT_EQ(row->time().toStdString(), "13 min. ago");
}

// A scan keeps the widgets of what stays, so hover and entrances are not lost; tiles change in place.
TEST_F(Pages, AScanKeepsTheWidgetsOfCardsEventsAndStacksThatStay) {
    // The first scan holds shop, blog and an old server; the second keeps shop and blog (blog with
    // new cpu and args), drops the old one and adds port 9000, so only the third card may be new.
    OverviewPage page(model);
    page.resize(1000, 800);
    page.show();
    ListeningPort shop = devPort(10, 3000, "node", "/home/dev/shop");
    ListeningPort blog = devPort(20, 5173, "vite", "/home/dev/blog");
    fixture.setPorts({shop, blog, devPort(30, 8000, "php", "/home/dev/old")});
    const PortEvent older = event(3000, true);
    store->events = {older};
    const Stack kept = stack("shop");
    fixture.setStacks({kept});
    const auto before = page.runningCards();
    ASSERT_EQ(before.size(), 3u);
    EventRow* row = page.eventRows().front();
    StackQuickRow* stackRow = page.stackRows().front();
    StatCard* listening = tile(page, "Listening");
    // before[1] is blog's card; hovering it shows whether a change to its fields keeps the hover.
    HoverLift* lift = before[1]->findChild<HoverLift*>();
    ASSERT_NE(lift, nullptr);
    // The pointer goes over the lift's parent, the card itself.
    test::pointerOver(static_cast<QWidget*>(lift->parent()));
    ASSERT_TRUE(lift->isHovering());

    blog.cpu = 12.5;
    blog.args = "vite --port 5173";
    fixture.setPorts({shop, blog, devPort(40, 9000, "node", "/home/dev/new")});
    // The new event is put in front, so the kept row for the older event moves to index 1.
    store->events = {event(8000), older};
    fixture.setStacks({kept, stack("blog")});

    const auto after = page.runningCards();
    ASSERT_EQ(after.size(), 3u);
    // The same pid and port give the same card widget, updated in place with the new cpu value.
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[1]->entry().port.cpu, 12.5);
    // The hover is still on after the update because the widget was kept.
    EXPECT_TRUE(lift->isHovering());
    // Port 9000 replaced 8000, so its card is a new widget.
    EXPECT_NE(after[2], before[2]);
    EXPECT_EQ(after[2]->entry().port.port, 9000);
    ASSERT_EQ(page.eventRows().size(), 2u);
    EXPECT_EQ(page.eventRows()[1], row);
    EXPECT_EQ(page.eventRows()[0]->summary(), "Stopped on 8000");
    ASSERT_EQ(page.stackRows().size(), 2u);
    EXPECT_EQ(page.stackRows()[0], stackRow);
    // The Listening tile is the same widget with a new value.
    EXPECT_EQ(tile(page, "Listening"), listening);
    EXPECT_EQ(listening->value(), "3");

    // Clearing the ports empties the cards, shows the empty page again and sets the same tile to
    // "0".
    fixture.setPorts({});
    EXPECT_TRUE(page.runningCards().empty());
    EXPECT_FALSE(page.findChild<EmptyPage*>()->isHidden());
    EXPECT_EQ(listening->value(), "0");
}

// An idle server's scans find the very same record; its card's uptime still moves on.
TEST_F(Pages, CardUptimesMoveOnWithScansThatChangeNothing) {
    // The port started 5 min before now, so the subtitle ends "up 5m".
    OverviewPage page(model);
    page.resize(1000, 800);
    page.show();
    ListeningPort shop = devPort(10, 3000, "node", "/home/dev/shop");
    shop.startedAt = executor.clock().now() - std::chrono::minutes(5);
    fixture.setPorts({shop});
    RunningCard* card = page.runningCards().front();
    EXPECT_TRUE(card->subtitle().endsWith("up 5m")) << card->subtitle().toStdString();

    executor.advance(std::chrono::minutes(2));
    // Two minutes later the scans counter is set straight through test access with the same ports;
    // the same card must still move its uptime to 7 m.
    PortStoreTestAccess::set(store->scans, int64_t{1});
    EXPECT_EQ(page.runningCards().front(), card);
    EXPECT_TRUE(card->subtitle().endsWith("up 7m")) << card->subtitle().toStdString();
}

TEST_F(Pages, OnlyWebCardsHaveTheBrowserButtonAndEveryCardShowsAtMostThreePills) {
    // Each case is (isWeb, number of ports, expected web extras): 5 ports give 3 pills, 2 ports
    // give 2, and only the web card has the open button and a preview.
    const std::vector<std::tuple<bool, size_t, bool>> cases = {{true, 5, true}, {false, 2, false}};
    for (const auto& [isWeb, ports, web] : cases) {
        RowEntry entry;
        entry.port = devPort(10, 3000);
        // The other ports follow the main one: 3001 upward, ports - 1 of them.
        for (size_t i = 1; i < ports; ++i)
            entry.otherPorts.push_back(static_cast<int64_t>(3000 + i));
        entry.isWeb = isWeb;
        // The card is built directly, with a callback that does nothing, so no page is needed.
        RunningCard card(store, entry, [](const ListeningPort&) {});
        const auto pills = card.findChildren<PortPill*>();
        EXPECT_EQ(static_cast<size_t>(pills.size()), std::min<size_t>(ports, 3)) << isWeb;
        // The first pill, the card's own port, is always the prominent one.
        EXPECT_TRUE(pills.front()->isProminent());
        EXPECT_EQ(!card.openButton()->isHidden(), web) << isWeb;
        EXPECT_EQ(card.preview() != nullptr, web) << isWeb;
        EXPECT_FALSE(card.toolTip().isEmpty());
    }
}

TEST_F(Pages, ARunningCardFollowsTheHealthRecordsAndThePreviewSetting) {
    RowEntry entry;
    entry.port = devPort(10, 3000);
    entry.isWeb = true;
    RunningCard card(store, entry, [](const ListeningPort&) {});
    // With no health record the card has no dot.
    EXPECT_EQ(card.healthDot(), nullptr);
    // A dot shows for no response and for a response, but not for an unknown state.
    const std::vector<std::pair<Health, bool>> cases = {
        {Health::noResponse(), true}, {Health::unknown(), false}, {Health::responding(200), true}};
    for (const auto& [health, dot] : cases) {
        fixture.setHealth({{RowId(10, 3000), health}});
        EXPECT_EQ(card.healthDot() != nullptr, dot);
    }
    // The dot's colour is compared with one built directly for the same health.
    EXPECT_EQ(card.healthDot()->colorName(), HealthDot(Health::responding(200), 8, true).colorName());

    // Turning previews off in the defaults takes effect on the next display call; the open button
    // and the dot stay.
    defaults.set(StoredKeys::kShowWebPreviews, false);
    card.display(entry);
    EXPECT_EQ(card.preview(), nullptr);
    EXPECT_FALSE(card.openButton()->isHidden());
    EXPECT_NE(card.healthDot(), nullptr);
}

// One port in /home/dev/shop gives a card named "shop", described ending "port 3000", with a
// button role whose press action works like a click.
TEST_F(Pages, CardsAndTilesNameThemselvesAndPressForAssistiveTools) {
    fixture.setPorts({devPort(10, 3000, "node", "/home/dev/shop")});
    OverviewPage page(model);
    page.resize(1000, 800);
    page.show();
    RunningCard* card = page.runningCards().front();
    EXPECT_EQ(card->accessibleName(), "shop");
    EXPECT_TRUE(card->accessibleDescription().endsWith("port 3000"));
    QAccessibleInterface* cardAccess = QAccessible::queryAccessibleInterface(card);
    ASSERT_NE(cardAccess, nullptr);
    EXPECT_EQ(cardAccess->role(), QAccessible::Button);
    cardAccess->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(model->currentItem(), SidebarItem::allPorts());

    // The overview is selected again so that the tile's press action is what moves the selection.
    model->selection = SidebarItem::overview();
    StatCard* listening = tile(page, "Listening");
    EXPECT_EQ(listening->accessibleName(), "Listening");
    // A tile's description is its value, and the web tile adds its responding count: "1, 0
    // responding" with no health records.
    EXPECT_EQ(listening->accessibleDescription(), "1");
    EXPECT_EQ(tile(page, "Web servers")->accessibleDescription(), "1, 0 responding");
    QAccessibleInterface* exposed = QAccessible::queryAccessibleInterface(tile(page, "Exposed to network"));
    // The exposed tile, which does nothing on click, is not a button and offers no press action.
    EXPECT_NE(exposed->role(), QAccessible::Button);
    EXPECT_FALSE(
        exposed->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QAccessible::queryAccessibleInterface(listening)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    EXPECT_EQ(model->currentItem(), SidebarItem::allPorts());

    PortEvent started = event(3000, true);
    // The row is built on its own, taking the event's own date as the time it is measured from.
    EventRow row(started, started.date);
    EXPECT_FALSE(row.findChildren<QWidget*>().empty());
    bool named = false;
    // Some child must be named "Started" so a screen reader can tell what kind of event the row
    // shows.
    for (QWidget* child : row.findChildren<QWidget*>())
        named = named || child->accessibleName() == "Started";
    EXPECT_TRUE(named);
}

// From 3 the value goes to 4 with motion reduced (no roll) and to 5 with motion allowed (rolls);
// the accessible name follows the text either way.
TEST_F(Pages, StatValuesRollOnlyWhenMotionIsAllowed) {
    RollingNumber number(QFont(), NamedColor::primary);
    number.setValue(3);
    for (bool reduce : {true, false}) {
        setReduceMotionOverride(reduce);
        number.setValue(number.value() + 1);
        EXPECT_EQ(number.isRolling(), !reduce);
        EXPECT_EQ(number.accessibleName(), number.text());
    }
    // Reduce motion is set again at the end, where the value reads "5".
    setReduceMotionOverride(true);
    EXPECT_EQ(number.text(), "5");
}

// Shows "No local sites" until the model gets sites, then one card per site; a click opens that
// site's URL through the fake desktop.
TEST_F(Pages, SitesShowTheEmptyPageOrCardsThatOpenThroughTheDesktop) {
    SitesPage page(model);
    page.resize(800, 600);
    page.show();
    EXPECT_EQ(page.findChild<EmptyPage*>()->title(), "No local sites");

    model->sites = {{"blog.test", "http://blog.test"}, {"shop.test", "https://shop.test"}};
    // Cards replaced by a change are deleted later, so deferred deletes are run before counting,
    // or the old cards would still be counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // what was shown goes later
    const auto cards = page.findChildren<SiteCard*>();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(page.findChild<PageHeader*>()->subtitle(), "2 Herd / Valet sites on this computer.");
    QTest::mouseClick(cards.back(), Qt::LeftButton);
    EXPECT_EQ(desktop.openedURLs, std::vector<std::string>{"https://shop.test"});
    EXPECT_TRUE(cards.back()->toolTip().contains("Open https://shop.test"));

    // A folder name is outside text: its help text is never read as markup.
    model->sites = std::vector<LocalSites::Site>{{"<b>x</b>.test", "http://<b>x</b>.test"}};
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(page.findChildren<SiteCard*>().size(), 1);
    // The name's angle brackets show as escaped text in the tooltip.
    EXPECT_TRUE(page.findChild<SiteCard*>()->toolTip().contains("Open http://&lt;b&gt;x&lt;/b&gt;.test"));
}

// Long outside names end in "…" or wrap: no page grows wider than the narrowest page the window
// leaves (600 points beside the widest sidebar).
TEST_F(Pages, LongNamesNeverWidenAPage) {
    // A long folder, a 100-character process name and a long stack command feed all three pages.
    const std::string folder = "storefront-checkout-experiments-with-a-very-long-folder-name";
    const std::string name(100, 'p');
    fixture.setPorts({devPort(10, 3000, name, "/home/dev/" + folder),
                      devPort(20, 5173, name + "q", "/home/dev/" + folder + "-two")});
    PortEvent started = event(3000, true);
    started.name = name;
    store->events = {started};
    Stack long_ = stack(folder + "-and-a-stack-name-that-goes-on");
    long_.commands = {{"npm run dev -- --port 3000 --config /home/dev/" + folder + "/vite.config.ts",
                       "/home/dev/" + folder}};
    fixture.setStacks({long_});
    OverviewPage overview(model);
    StacksPage stacks(store);
    SitesPage sites(model);
    // Each page is laid out at 600 wide; its minimum width must fit, and no scroll area's content
    // may be wider than its viewport.
    for (QWidget* page : std::vector<QWidget*>{&overview, &stacks, &sites}) {
        SCOPED_TRACE(page->metaObject()->className());
        page->resize(600, 700);
        page->show();
        // Pending events are run so layouts and elided texts are settled before measuring.
        QCoreApplication::processEvents();
        EXPECT_LE(page->minimumSizeHint().width(), 600);
        auto scrolls = page->findChildren<QScrollArea*>();
        // The page itself may be the scroll area, so it is checked along with its children.
        if (auto* self = qobject_cast<QScrollArea*>(page)) scrolls.push_back(self);
        for (const QScrollArea* scroll : scrolls) {
            if (scroll->widget()) {
                EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
            }
        }
    }
}

// The page as its window shows it (what is left on screen, not a fresh picture).
QImage onScreen(QWidget& page) {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents(); // a shadow's image is made as its card is first drawn lifted
    // Grabs the page's window as drawn on screen, shadows included.
    return page.screen()->grabWindow(page.winId()).toImage();
}

int darkness(const QImage& image, QPoint at) {
    // 0 for white, up to 255 for black, using Qt's gray value of the pixel.
    return 255 - qGray(image.pixel(at));
}

// A card lifted at the bottom edge of its grid casts its shadow past that edge: the grid does not
// cut it, and the room around the card keeps its growth whole.
TEST_F(Pages, ALiftedCardAtItsGridsEdgeIsNotCut) {
    // One card per page, so the card sits at the bottom edge of its grid.
    fixture.setPorts({devPort(10, 3000, "node", "/home/dev/shop")});
    fixture.setStacks({stack("shop")});
    model->sites = std::vector<LocalSites::Site>{{"shop.test", "http://shop.test"}};
    OverviewPage overview(model);
    StacksPage stacks(store);
    SitesPage sites(model);
    const std::vector<std::pair<QWidget*, std::function<QWidget*()>>> cases{
        {&overview, [&]() -> QWidget* { return overview.runningCards().front(); }},
        {&stacks, [&]() -> QWidget* { return stacks.cards().front(); }},
        {&sites, [&]() -> QWidget* { return sites.findChild<SiteCard*>(); }},
    };
    for (const auto& [page, cardOf] : cases) {
        SCOPED_TRACE(page->metaObject()->className());
        page->resize(900, 700);
        page->show();
        QWidget* card = cardOf();
        ASSERT_TRUE(card);
        const QRect box(card->mapTo(page, QPoint()), card->size());
        const QRect grid(card->parentWidget()->mapTo(page, QPoint()), card->parentWidget()->size());
        // The point sampled 8 px under the card must lie outside the grid, or the test would not
        // show that the grid leaves the shadow whole.
        ASSERT_LT(grid.bottom(), box.bottom() + 8) << "the point looked at lies past the grid";
        const QPoint below(box.center().x(), box.bottom() + 8);
        const int resting = darkness(onScreen(*page), below);
        test::pointerOver(card);
        const int lifted = darkness(onScreen(*page), below);
        // Lifting must darken that point by at least 8 gray levels.
        EXPECT_GE(lifted - resting, 8) << resting << " " << lifted;
        test::pointerOut(card);
        // Once the pointer leaves, the point goes back to exactly its resting darkness.
        EXPECT_EQ(darkness(onScreen(*page), below), resting);
        // Each page is hidden before the next case, so only one page is on screen at a time.
        page->hide();
    }
}

} // namespace

} // namespace quaymark
