// The tray panel with a fixture store: empty, a typical list, long names; and at work: a hovered,
// an armed and a copied row, a chip picked, a search, the error banner, stacks and recent activity.

#include "gallery.h"
#include "gallery_fixture.h"

#include "async/manual_executor.h"
#include "async/task.h"
#include "platform/defaults.h"
#include "store/port_store.h"
#include "store/port_store_test_access.h"
#include "ui/menubar/panel_page.h"
#include "ui/menubar/panel_window.h"

#include <QHBoxLayout>
#include <QLineEdit>

#include <deque>
#include <functional>
#include <memory>

namespace quaymark::gallery {

namespace {

// A store that has scanned these ports once. Stores live as long as the gallery: the panels
// observe them.
std::shared_ptr<PortStore> storeWith(std::vector<ListeningPort> ports, bool showAll = false) {
    // Bundles the executor, defaults and store that one panel's store depends on, so they live
    // together.
    struct Fixture {
        ManualExecutor executor;
        InMemoryDefaults defaults;
        std::shared_ptr<PortStore> store;
    };
    // The deque is static so the stores outlive the panels that observe them. emplace_back on a
    // deque keeps references to earlier fixtures valid, which `f` and the stores rely on.
    static std::deque<Fixture> fixtures;
    Fixture& f = fixtures.emplace_back();
    PortStore::Services services(f.executor, f.executor.clock(), f.defaults);
    // The scanner captures the ports by value and returns the same list on every scan.
    services.scanner = [ports] { return ports; };
    // With no scan loop, the refresh spawned below is the only scan this store performs.
    services.startScanLoop = false;
    f.store = PortStore::create(std::move(services));
    // The refresh is spawned on the fixture's executor and settled right away, so the store
    // already holds the ports when it is returned.
    spawn(f.executor, f.store->refresh());
    f.executor.settle();
    // Set after the scan. When true, the empty-store case shows the "nothing is listening" state
    // instead of "no dev servers".
    f.store->showAll = showAll;
    return f.store;
}

QWidget* panel(std::shared_ptr<PortStore> store, const QString& query) {
    static ManualExecutor views; // the panel's own refreshes never run here
    auto* list = new PanelPage(views, std::move(store));
    // Setting the text before the panel is wrapped means it first appears already filtered by the
    // query.
    list->searchField()->setText(query);
    return new PanelSurface(list);
}

// One sheet row: its caption, the store to show, and an optional search text that defaults to
// empty.
struct State {
    QString caption;
    std::shared_ptr<PortStore> store;
    QString query = {};
};

// Adds one captioned row per state, each holding a single panel built over that state's store.
QWidget* panels(std::vector<State> states) {
    auto* sheet = new Sheet;
    for (auto& state : states)
        sheet->addRow(state.caption, {panel(state.store, state.query)});
    return sheet;
}

const Registration panelEmpty{
    "panel-empty", [] {
        // Three empty results: no ports, no ports with showAll on, and one port hidden by a query
        // ("xyz") that matches nothing.
        return panels({{"No dev servers running", storeWith({})},
                       {"Nothing is listening", storeWith({}, true)},
                       {"A search that matches nothing",
                        storeWith({galleryPort(410, 3000, "node", "/home/dev/shop")}), "xyz"}});
    }};

const Registration panelList{"panel-list", [] {
                                 return panels(
                                     {{"Web, databases and other",
                                       storeWith({galleryPort(410, 3000, "node", "/home/dev/shop"),
                                                  galleryPort(410, 3001, "node", "/home/dev/shop"),
                                                  galleryPort(522, 5173, "node", "/home/dev/blog"),
                                                  galleryPort(610, 5432, "postgres", "/var/lib/postgresql"),
                                                  galleryPort(611, 6379, "redis-server", "/var/lib/redis"),
                                                  galleryPort(700, 5037, "adb", "/home/dev")})}});
                             }};

// Names from outside that would pose as others or break a row: a right-to-left override turns
// "rtl\u202Egnp.exe" into "rtlexe.png" on screen, and a line break makes a row two lines.
const Registration panelOutsideNames{
    "panel-outside-names", [] {
        return panels({{"Outside names",
                        storeWith({galleryPort(4444, 8081, "node", "/home/dev/rtl\u202Egnp.exe"),
                                   galleryPort(4545, 8082, "ser\u2066ver", "/home/dev/two\nlines")})}});
    }};

// Three shop ports share pid 410 and the "claude" agent, because shop2 and shop3 are copies of
// shop with only the port changed. Blog is the one exposed port.
std::vector<ListeningPort> typicalPorts() {
    auto shop = galleryPort(410, 3000, "node", "/home/dev/shop");
    shop.agent = "claude";
    auto shop2 = shop, shop3 = shop;
    shop2.port = 3001;
    shop3.port = 3002;
    auto blog = galleryPort(522, 5173, "node", "/home/dev/blog");
    blog.isExposed = true;
    return {shop,
            shop2,
            shop3,
            blog,
            galleryPort(610, 5432, "postgres", "/var/lib/postgresql"),
            galleryPort(611, 6379, "redis-server", "/var/lib/redis")};
}

// A panel over a store of these ports, brought into a state by `setup` once it is built.
QWidget* panelAtWork(const std::function<void(PanelPage&, PortStore&)>& setup,
                     std::vector<ListeningPort> ports = typicalPorts()) {
    static ManualExecutor views; // the panel's timers never fire here, so the states hold
    // Every call builds a new store, so the states set up in one panel never leak into another.
    auto store = storeWith(std::move(ports));
    auto* list = new PanelPage(views, store);
    // Set before `setup` runs, so the hover calls made inside setup take effect.
    store->isMenuOpen = true; // an open panel, which takes hover
    setup(*list, *store);
    return new PanelSurface(list);
}

// Returns the first visible port with this number, or a default-constructed ListeningPort when
// none is visible.
ListeningPort find(PortStore& store, int64_t number) {
    for (const auto& p : store.visiblePorts())
        if (p.port == number) return p;
    return {};
}

// Three ports copied from `first` share pid 4242. The set also includes the highest port number,
// 65535, and non-ASCII process and folder names.
std::vector<ListeningPort> longNamedPorts() {
    auto first = galleryPort(4242, 8080, "a-remarkably-long-process-name-that-keeps-going-and-going",
                             "/home/dev/projects/an-exceedingly-long-project-folder-name-for-testing");
    auto second = first, third = first;
    second.port = 8081;
    third.port = 8082;
    auto served = galleryPort(4444, 18461, "python3",
                              "/home/dev/storefront-checkout-experiments-with-a-very-long-folder-name");
    served.isExposed = true;
    return {first, second, third, served,
            galleryPort(4343, 65535, "ÜberServer-プロセス", "/home/dev/ünïcödé")};
}

const Registration panelLongNames{
    "panel-long-names", [] {
        auto* sheet = new Sheet;
        // An empty setup shows the long names with no row hovered, armed or selected.
        sheet->addRow("Long names", {panelAtWork([](PanelPage&, PortStore&) {}, longNamedPorts())});
        sheet->addRow("Long names, hovered and armed", {panelAtWork(
                                                           [](PanelPage& v, PortStore& s) {
                                                               // Arms the exposed python3 row and hovers the first
                                                               // long-named row, so both active states must fit
                                                               // beside long text.
                                                               v.commands().armOrKill(find(s, 18461));
                                                               v.commands().hoverChanged(true,
                                                                                         RowId(4242, 8080));
                                                           },
                                                           longNamedPorts())});
        return sheet;
    }};

const Registration rows{
    "panel-rows", [] {
        auto* sheet = new Sheet;
        sheet->addRow("Hovered (actions, one tag) and idle (+1 tag)",
                      {panelAtWork([](PanelPage& v, PortStore&) {
                          // Hovers only the blog row. The other rows stay idle, which lets the
                          // hovered and idle tag layouts be compared.
                          v.commands().hoverChanged(true, RowId(522, 5173));
                      })});
        // Three different rows end in three different states: 5432 armed, 3000 copied, and
        // 410:3000 hovered.
        sheet->addRow("Armed and copied", {panelAtWork([](PanelPage& v, PortStore& s) {
                          v.commands().armOrKill(find(s, 5432));
                          v.commands().copyAddress(find(s, 3000));
                          v.commands().hoverChanged(true, RowId(410, 3000));
                      })});
        // A row builds its actions the first time it is active and keeps them.
        sheet->addRow("Hovered, then left: actions built and hidden again",
                      {panelAtWork([](PanelPage& v, PortStore&) {
                          // The same row is entered and then left, so its actions exist but are
                          // hidden when the panel is shown.
                          v.commands().hoverChanged(true, RowId(522, 5173));
                          v.commands().hoverChanged(false, RowId(522, 5173));
                      })});
        sheet->addRow("Selected by the keys, never hovered",
                      {panelAtWork([](PanelPage& v, PortStore&) { v.commands().moveSelection(1); })});
        return sheet;
    }};

// The panel after a scan: the row above the selected one lost a port, and the selected record came
// back in a container; both change in place, and the selection stays on its row.
const Registration afterScan{"panel-after-scan", [] {
                                 auto* sheet = new Sheet;
                                 sheet->addRow("Before and after a scan",
                                               {panelAtWork([](PanelPage& v, PortStore&) {
                                                    // The first panel is the "before" state: the
                                                    // selection is moved down twice and no scan follows.
                                                    v.commands().moveSelection(1);
                                                    v.commands().moveSelection(1);
                                                }),
                                                panelAtWork([](PanelPage& v, PortStore& s) {
                                                    v.commands().moveSelection(1);
                                                    v.commands().moveSelection(1);
                                                    std::vector<ListeningPort> ports = typicalPorts();
                                                    // Drops the first typical port, 3000, so the shop
                                                    // process is left with 3001 and 3002.
                                                    ports.erase(ports.begin());
                                                    for (auto& p : ports)
                                                        if (p.port == 5173) p.container = "blog-web-1";
                                                    // Writes the new list straight into the store's
                                                    // ports through test access instead of running the
                                                    // scanner again.
                                                    PortStoreTestAccess::set(s.ports, std::move(ports));
                                                })});
                                 return sheet;
                             }};

const Registration filtered{
    "panel-filtered", [] {
        auto* sheet = new Sheet;
        sheet->addRow("Web chip, stop-visible armed", {panelAtWork([](PanelPage& v, PortStore&) {
                          // Picks services first and then web, so the web chip is the final
                          // choice.
                          v.commands().pickChip(PortFilter::services);
                          v.commands().pickChip(PortFilter::web);
                          // Tapped once with the web chip active, leaving stop-visible in its
                          // armed state.
                          v.commands().stopAllTapped();
                      })});
        sheet->addRow("Searching \"blog\", first row selected", {panelAtWork([](PanelPage& v, PortStore&) {
                          v.searchField()->setText("blog");
                          // The search is set first, so the one step down selects the first row of
                          // the filtered list.
                          v.commands().moveSelection(1);
                      })});
        return sheet;
    }};

const Registration blocks{
    "panel-blocks", [] {
        auto* sheet = new Sheet;
        sheet->addRow(
            "Error, stacks and recent activity", {panelAtWork([](PanelPage& v, PortStore& s) {
                s.addStack("Shop", {{"npm run dev", "/home/dev/shop"}, {"npm run api", "/home/dev/shop"}});
                s.addStack("Blog", {{"hugo server", "/home/dev/blog"}});
                // Turns on the recent-activity block through the panel's shared state, so the
                // events set below are shown.
                v.sharedState().showRecent = true;
                std::vector<PortEvent> events;
                const Date now = s.clock().now();
                // Eight events, each 15 minutes older than the last (2, 17, 32 … 107 minutes ago).
                // Names alternate between node (even i) and vite (odd i). i = 0, 3 and 6 are
                // stops, and i = 1 also lists port 5173.
                for (int i = 0; i < 8; ++i) {
                    PortEvent e;
                    e.date = now - std::chrono::minutes(15 * i + 2);
                    e.port = 3000 + i;
                    if (i == 1) e.otherPorts = std::vector<int64_t>{5173};
                    e.name = i % 2 ? "vite" : "node";
                    e.started = i % 3 != 0;
                    events.push_back(e);
                }
                s.events = events;
                s.error = "Couldn't stop node (PID 410): the process belongs to another user, so "
                          "it was left running.";
            })});
        sheet->addRow("Settings that cannot be saved", {panelAtWork([](PanelPage&, PortStore& s) {
                          // Puts the store into its settings-not-saved state with this message, to
                          // show that banner alone.
                          PortStoreTestAccess::settingsNotSaved(
                              s, "/home/dev/.config/quaymark: Permission denied");
                      })});
        return sheet;
    }};

} // namespace

} // namespace quaymark::gallery
