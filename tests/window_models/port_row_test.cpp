/*
 * Checks that portRowLook turns a row entry plus the page model's state into what a port row
 * shows: health badge, open and copy buttons, thumbnail, when actions show, the armed stop capsule
 * and the port pills. Every test shares one store and one PortsPageModel built on the fixture's
 * selection, so setting hover, selection, an armed kill or a copy on the page changes the next
 * look computed. Stored health is injected through PortStoreTestAccess, and previews by replacing
 * the store's preview map.
 */
#include "store/port_store_test_access.h"
#include "store/store_fixture.h"
#include "store/web_previews.h"
#include "ui/window/ports/port_row_model.h"
#include "ui/window/ports/ports_page_model.h"

#include <gtest/gtest.h>

namespace quaymark {
namespace {

using Id = std::optional<RowId>;

struct PortRow : ::testing::Test {
    test::StoreFixture f;
    std::shared_ptr<PortStore> store = f.makeStore();
    Observed<Id> selection;
    std::shared_ptr<PortsPageModel> page = PortsPageModel::create(store, selection, "No ports");

    // Builds a row from a port, whether it belongs to the web group, and any further ports the
    // same row also listens on.
    static RowEntry entry(ListeningPort port, bool web, std::vector<int64_t> others = {}) {
        RowEntry e;
        e.port = std::move(port);
        e.isWeb = web;
        e.otherPorts = std::move(others);
        return e;
    }
    // Replaces the whole preview map, so afterwards only this port has a preview, stamped with the
    // fixture clock's current time.
    void previewOf(int64_t port) {
        store->previews->previews =
            std::map<int64_t, WebPreviews::Preview>{{port, {PngImage{}, f.executor.clock().now()}}};
    }
};

TEST_F(PortRow, HealthOpenAndThumbnailOnlyOnWebRowsWithAKnownResult) {
    const ListeningPort web = test::devPort(10, 3000);
    const ListeningPort db = test::devPort(20, 5432, "postgres");
    // Only 5432 gets a preview, so rows built from the database port can show a thumbnail while
    // the 3000 row never can.
    previewOf(5432);
    struct Case {
        const char* name;
        RowEntry row;
        std::optional<Health> stored;
        bool previews;
        std::optional<Health> health;
        bool open;
        std::string copy;
        bool thumbnail;
    } cases[] = {
        {"web row not probed yet", entry(web, true), std::nullopt, true, std::nullopt, true, "Copy URL",
         false},
        {"no reply", entry(web, true), Health::noResponse(), true, Health::noResponse(), true, "Copy URL",
         false},
        {"unknown shows nothing", entry(web, true), Health::unknown(), true, std::nullopt, true, "Copy URL",
         false},
        {"services row", entry(db, false), std::nullopt, true, std::nullopt, false,
         "Copy Address (localhost:5432)", false},
        {"web row with a preview", entry(db, true), std::nullopt, true, Health::responding(200), true,
         "Copy URL", true},
        {"previews switched off", entry(db, true), std::nullopt, false, Health::responding(200), true,
         "Copy URL", false},
    };
    for (const auto& c : cases) {
        // Rebuilt for each case: the 5432 row always has a 200 reply stored, while the 3000 row
        // gets a result only when the case supplies one, so "not probed yet" really has no entry.
        std::map<RowId, Health> probed{{RowId(20, 5432), Health::responding(200)}};
        if (c.stored) probed[RowId(10, 3000)] = *c.stored;
        PortStoreTestAccess::set(store->health, probed);
        // The last argument says whether previews are switched on; the "previews switched off"
        // case shows that it alone hides the thumbnail even though 5432 has a preview.
        const PortRowLook look = portRowLook(c.row, *page, c.previews);
        EXPECT_EQ(look.health, c.health) << c.name;
        EXPECT_EQ(look.showsOpen, c.open) << c.name;
        EXPECT_EQ(look.copyTitle, c.copy) << c.name;
        EXPECT_EQ(look.thumbnailHelp.has_value(), c.thumbnail) << c.name;
    }
    // The thumbnail help names the address of the previewed port.
    EXPECT_EQ(portRowLook(entry(db, true), *page, true).thumbnailHelp, "Preview of localhost:5432");
}

TEST_F(PortRow, ActionsShowWhileHoveredSelectedOrArmedAndTheCapsuleNamesTheStop) {
    ListeningPort plain = test::devPort(10, 3000);
    const RowEntry row = entry(plain, true);
    EXPECT_FALSE(portRowLook(row, *page, true).showsActions);
    page->hovered = Id(RowId(10, 3000));
    EXPECT_TRUE(portRowLook(row, *page, true).showsActions);
    // Hover moves to another row, so the next actions come from the selection alone.
    page->hovered = Id(RowId(99, 1));
    selection = Id(RowId(10, 3000));
    EXPECT_TRUE(portRowLook(row, *page, true).selected);
    EXPECT_TRUE(portRowLook(row, *page, true).showsActions);
    // With the selection cleared and hover elsewhere, only the armed kill keeps the actions
    // visible.
    selection = Id();
    page->kill(plain);
    PortRowLook armed = portRowLook(row, *page, true);
    EXPECT_TRUE(armed.armed && armed.showsActions);
    EXPECT_EQ(armed.armedTitle, "Kill");
    EXPECT_EQ(armed.stopTitle, "Kill process");

    // A port with a service or a container name arms with "Stop" rather than "Kill".
    ListeningPort service = plain;
    service.service = "homebrew.mxcl.postgresql@16";
    EXPECT_EQ(portRowLook(entry(service, false), *page, true).armedTitle, "Stop");
    ListeningPort container = plain;
    container.container = "shop-db-1 · postgres:16";
    EXPECT_EQ(portRowLook(entry(container, false), *page, true).armedTitle, "Stop");

    // Copying flips the copy button to its confirmation look, a green checkmark.
    page->copy(plain);
    const PortRowLook copied = portRowLook(row, *page, true);
    EXPECT_EQ(copied.copyTitle, "Copied");
    EXPECT_EQ(copied.copySymbol, "checkmark");
    EXPECT_EQ(copied.copyTint, NamedColor::green);
}

TEST_F(PortRow, FurtherPortsMakeOnePillListingThemAll) {
    const PortRowLook single = portRowLook(entry(test::devPort(10, 3000), true), *page, true);
    EXPECT_EQ(single.portPill, "3000");
    EXPECT_FALSE(single.morePill);
    // Two further ports give "+2", and the help lists the row's main port first, then the others.
    const PortRowLook three = portRowLook(entry(test::devPort(10, 3000), true, {3001, 3002}), *page, true);
    EXPECT_EQ(three.morePill, "+2");
    EXPECT_EQ(three.morePillHelp, "3000, 3001, 3002");
}

} // namespace
} // namespace quaymark
