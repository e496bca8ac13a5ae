#include "store/store_fixture.h"
#include "ui/kit/widgets/icon_button.h"
#include "ui/kit/widgets/port_pill.h"
#include "ui/window/adaptive_grid.h"
#include "ui/window/empty_page.h"
#include "ui/window/main_view_model.h"
#include "ui/window/overview_cards.h"
#include "ui/window/overview_page.h"
#include "ui/window/page_header.h"
#include "ui/window/sites_page.h"

#include <QTest>
#include <gtest/gtest.h>

namespace quaymark {

namespace {

using test::devPort;

struct Pages : ::testing::Test {
    test::StoreFixture fixture;
    std::shared_ptr<PortStore> store = fixture.makeStore();
    std::shared_ptr<MainViewModel> model = MainViewModel::create(store, false);

    StatCard* tile(QWidget& page, const QString& title) {
        for (StatCard* card : page.findChildren<StatCard*>())
            if (card->title() == title) return card;
        return nullptr;
    }
};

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
        model->selection = SidebarItem::overview();
        StatCard* card = tile(page, title);
        ASSERT_NE(card, nullptr) << title.toStdString();
        QTest::mouseClick(card, Qt::LeftButton);
        EXPECT_EQ(model->currentItem(), target) << title.toStdString();
    }
    EXPECT_EQ(tile(page, "Exposed to network")->detail(), "Reachable from your LAN");
    EXPECT_EQ(page.findChild<EmptyPage*>()->title(), "All quiet");
    EXPECT_EQ(page.findChild<PageHeader*>()->subtitle(), "Nothing is listening right now.");
}

TEST_F(Pages, TheOverviewFollowsTheStoreWithTwelveCardsAndSixEvents) {
    OverviewPage page(model);
    page.resize(1000, 800);
    page.show();
    std::vector<ListeningPort> ports;
    for (int i = 0; i < 13; ++i)
        ports.push_back(devPort(100 + i, 3000 + i, "node", "/home/dev/app" + std::to_string(i)));
    fixture.scan(ports);
    std::vector<PortEvent> events(7);
    for (size_t i = 0; i < events.size(); ++i)
        events[i].port = static_cast<int64_t>(4000 + i);
    store->events = events;

    const auto cards = page.findChildren<RunningCard*>();
    ASSERT_EQ(cards.size(), 12);
    EXPECT_EQ(page.findChildren<EventRow*>().size(), 6);
    EXPECT_EQ(page.findChildren<EventRow*>().front()->summary(), "Stopped on 4000");
    EXPECT_EQ(page.findChild<PageHeader*>()->subtitle(), "13 servers are listening on this Mac.");
    EXPECT_EQ(page.findChild<QWidget*>("stacks"), nullptr);

    QTest::mouseClick(cards.front(), Qt::LeftButton);
    EXPECT_EQ(model->currentItem(), SidebarItem::allPorts());
}

TEST_F(Pages, OnlyWebCardsHaveTheBrowserButtonAndEveryCardShowsAtMostThreePills) {
    const std::vector<std::tuple<bool, size_t, int>> cases = {{true, 5, 1}, {false, 2, 0}};
    for (const auto& [isWeb, ports, buttons] : cases) {
        RowEntry entry;
        entry.port = devPort(10, 3000);
        for (size_t i = 1; i < ports; ++i)
            entry.otherPorts.push_back(static_cast<int64_t>(3000 + i));
        entry.isWeb = isWeb;
        RunningCard card(store, entry, [] {});
        const auto pills = card.findChildren<PortPill*>();
        EXPECT_EQ(static_cast<size_t>(pills.size()), std::min<size_t>(ports, 3)) << isWeb;
        EXPECT_TRUE(pills.front()->isProminent());
        EXPECT_EQ(card.findChildren<IconButton*>().size(), buttons) << isWeb;
        EXPECT_FALSE(card.toolTip().isEmpty());
    }
}

TEST_F(Pages, SitesShowTheEmptyPageOrCardsThatCallTheOpener) {
    std::vector<std::string> opened;
    SitesPage page(model, [&](const std::string& url) { opened.push_back(url); });
    page.resize(800, 600);
    page.show();
    EXPECT_EQ(page.findChild<EmptyPage*>()->title(), "No local sites");

    model->sites = {{"blog.test", "http://blog.test"}, {"shop.test", "https://shop.test"}};
    ASSERT_EQ(page.findChildren<SiteCard*>().size(), 2);
    EXPECT_EQ(page.findChild<PageHeader*>()->subtitle(), "2 Herd / Valet sites on this Mac.");
    QTest::mouseClick(page.findChildren<SiteCard*>().back(), Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<std::string>{"https://shop.test"});
    EXPECT_EQ(page.findChildren<SiteCard*>().back()->toolTip(), "Open https://shop.test");
}

} // namespace

} // namespace quaymark
