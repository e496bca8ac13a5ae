// The tray panel with a fixture store: empty, a typical list, long names.

#include "gallery.h"

#include "async/manual_executor.h"
#include "async/task.h"
#include "platform/defaults.h"
#include "store/port_store.h"
#include "ui/menubar/panel_window.h"
#include "ui/menubar/port_list_view.h"

#include <QHBoxLayout>
#include <QLineEdit>

#include <deque>
#include <memory>

namespace quaymark::gallery {

namespace {

ListeningPort port(int32_t pid, int64_t number, std::string command, std::string cwd) {
    ListeningPort p;
    p.pid = pid;
    p.port = number;
    p.command = std::move(command);
    p.cwd = std::move(cwd);
    return p;
}

// A store that has scanned these ports once. Stores live as long as the gallery: the panels
// observe them.
std::shared_ptr<PortStore> storeWith(std::vector<ListeningPort> ports, bool showAll = false) {
    struct Fixture {
        ManualExecutor executor;
        InMemoryDefaults defaults;
        std::shared_ptr<PortStore> store;
    };
    static std::deque<Fixture> fixtures;
    Fixture& f = fixtures.emplace_back();
    PortStore::Services services(f.executor, f.executor.clock(), f.defaults);
    services.scanner = [ports] { return ports; };
    services.startScanLoop = false;
    f.store = PortStore::create(std::move(services));
    spawn(f.executor, f.store->refresh());
    f.executor.settle();
    f.store->showAll = showAll;
    return f.store;
}

QWidget* panel(std::shared_ptr<PortStore> store, const QString& query) {
    static ManualExecutor views; // the panel's own refreshes never run here
    auto* list = new PortListView(views, std::move(store));
    list->searchField()->setText(query);
    return new PanelSurface(list);
}

struct State {
    QString caption;
    std::shared_ptr<PortStore> store;
    QString query = {};
};

QWidget* panels(std::vector<State> states) {
    auto* sheet = new Sheet;
    for (auto& state : states)
        sheet->addRow(state.caption, {panel(state.store, state.query)});
    return sheet;
}

const Registration panelEmpty{"panel-empty", [] {
                                  return panels(
                                      {{"No dev servers running", storeWith({})},
                                       {"Nothing is listening", storeWith({}, true)},
                                       {"A search that matches nothing",
                                        storeWith({port(410, 3000, "node", "/home/dev/shop")}), "xyz"}});
                              }};

const Registration panelList{
    "panel-list", [] {
        return panels(
            {{"Web, databases and other",
              storeWith({port(410, 3000, "node", "/home/dev/shop"), port(410, 3001, "node", "/home/dev/shop"),
                         port(522, 5173, "node", "/home/dev/blog"),
                         port(610, 5432, "postgres", "/var/lib/postgresql"),
                         port(611, 6379, "redis-server", "/var/lib/redis"),
                         port(700, 5037, "adb", "/home/dev")})}});
    }};

const Registration panelLongNames{
    "panel-long-names", [] {
        return panels(
            {{"Long names",
              storeWith({port(4242, 8080, "a-remarkably-long-process-name-that-keeps-going-and-going",
                              "/home/dev/projects/an-exceedingly-long-project-folder-name-for-testing"),
                         port(4343, 65535, "ÜberServer-プロセス", "/home/dev/ünïcödé")})}});
    }};

} // namespace

} // namespace quaymark::gallery
