// The tray panel at work: a hovered, an armed and a copied row, a chip picked, a search, the error
// banner, stacks and recent activity.

#include "gallery.h"

#include "async/manual_executor.h"
#include "async/task.h"
#include "platform/defaults.h"
#include "store/port_store.h"
#include "ui/menubar/panel_window.h"
#include "ui/menubar/port_list_view.h"

#include <QLineEdit>

#include <deque>
#include <functional>
#include <memory>

namespace quaymark::gallery {

namespace {

// Builds a ListeningPort from its pid, port number, command and working folder. No other fields
// are set.
ListeningPort port(int32_t pid, int64_t number, std::string command, std::string cwd) {
    ListeningPort p;
    p.pid = pid;
    p.port = number;
    p.command = std::move(command);
    p.cwd = std::move(cwd);
    return p;
}

// Shop on pid 410 holds ports 3000–3002 through copies that keep its "claude" agent, and only blog
// is exposed.
std::vector<ListeningPort> typicalPorts() {
    auto shop = port(410, 3000, "node", "/home/dev/shop");
    shop.agent = "claude";
    auto shop2 = shop, shop3 = shop;
    shop2.port = 3001;
    shop3.port = 3002;
    auto blog = port(522, 5173, "node", "/home/dev/blog");
    blog.isExposed = true;
    return {shop,
            shop2,
            shop3,
            blog,
            port(610, 5432, "postgres", "/var/lib/postgresql"),
            port(611, 6379, "redis-server", "/var/lib/redis")};
}

// The executor, defaults and store behind one panel, kept together so they live as long as each
// other.
struct World {
    ManualExecutor executor;
    InMemoryDefaults defaults;
    std::shared_ptr<PortStore> store;
};

// A panel over its own store, brought into a state by `setup` once it is built.
QWidget* panel(const std::function<void(PortListView&, PortStore&)>& setup,
               std::vector<ListeningPort> ports = typicalPorts()) {
    // A deque keeps references to earlier worlds valid as new ones are added, so `w` and the
    // stores already handed to panels stay usable.
    static std::deque<World> worlds; // the panels observe their stores for the gallery's life
    World& w = worlds.emplace_back();
    PortStore::Services services(w.executor, w.executor.clock(), w.defaults);
    // The scanner captures the ports by value, so every scan returns this same list.
    services.scanner = [ports] { return ports; };
    services.startScanLoop = false;
    w.store = PortStore::create(std::move(services));
    // With the scan loop off, this single settled refresh is how the store gets its ports before
    // the view is built.
    spawn(w.executor, w.store->refresh());
    w.executor.settle();
    // The view runs on the same executor as its store.
    auto* list = new PortListView(w.executor, w.store);
    // Setup runs after the view exists, so its commands act on rows that are already built.
    setup(*list, *w.store);
    return new PanelSurface(list);
}

// Returns the first visible port with this number, or a default-constructed ListeningPort if none
// is visible.
ListeningPort find(PortStore& store, int64_t number) {
    for (const auto& p : store.visiblePorts())
        if (p.port == number) return p;
    return {};
}

const Registration rows{"panel-rows", [] {
                            auto* sheet = new Sheet;
                            sheet->addRow("Hovered (actions, one tag) and idle (+1 tag)",
                                          {panel([](PortListView& v, PortStore&) {
                                              // The hovered row is named by a "pid:port" string,
                                              // here the blog row.
                                              v.commands().hoverChanged(true, "522:5173");
                                          })});
                            // Arms 5432, copies 3000 and hovers 410:3000, so three rows are each
                            // left in a different state.
                            sheet->addRow("Armed and copied", {panel([](PortListView& v, PortStore& s) {
                                              v.commands().armOrKill(find(s, 5432));
                                              v.commands().copyAddress(find(s, 3000));
                                              v.commands().hoverChanged(true, "410:3000");
                                          })});
                            return sheet;
                        }};

const Registration filtered{
    "panel-filtered", [] {
        auto* sheet = new Sheet;
        sheet->addRow("Web chip, stop-visible armed", {panel([](PortListView& v, PortStore&) {
                          // Picks services and then web, so web is the chip left active.
                          v.commands().pickChip(PortFilter::services);
                          v.commands().pickChip(PortFilter::web);
                          // One tap with the web chip active arms the stop-visible action.
                          v.commands().stopAllTapped();
                      })});
        sheet->addRow("Searching \"blog\", first row selected", {panel([](PortListView& v, PortStore&) {
                          // Sets the search first, so moving down one selects the first row that
                          // matches "blog".
                          v.searchField()->setText("blog");
                          v.commands().moveSelection(1);
                      })});
        return sheet;
    }};

const Registration blocks{
    "panel-blocks", [] {
        auto* sheet = new Sheet;
        sheet->addRow(
            "Error, stacks and recent activity", {panel([](PortListView& v, PortStore& s) {
                s.addStack("Shop", {{"npm run dev", "/home/dev/shop"}, {"npm run api", "/home/dev/shop"}});
                s.addStack("Blog", {{"hugo server", "/home/dev/blog"}});
                // Shows the recent-activity block through the view's shared state.
                v.sharedState().showRecent = true;
                std::vector<PortEvent> events;
                const Date now = s.clock().now();
                for (int i = 0; i < 8; ++i) {
                    PortEvent e;
                    // Gaps grow with the square of i: i = 0, 1, 2, 3 and 7 give 2, 9, 30, 65 and
                    // 345 minutes ago. The events therefore spread from minutes up to hours old.
                    e.date = now - std::chrono::minutes(7 * i * i + 2);
                    e.port = 3000 + i;
                    if (i == 1) e.otherPorts = std::vector<int64_t>{5173};
                    e.name = i % 2 ? "vite" : "node";
                    e.started = i % 3 != 0;
                    events.push_back(e);
                }
                s.events = events;
                // A long message, to show how the error banner wraps.
                s.error = "Couldn't stop node (PID 410): the process belongs to another user, so "
                          "it was left running.";
            })});
        return sheet;
    }};

} // namespace

} // namespace quaymark::gallery
