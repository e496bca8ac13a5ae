// One scan on the real path, as a user with the window open sees it: the store's refresh finds 500
// ports of which 5 are new, and the main window on All Ports (its sidebar, its toolbar and the
// inspector of a selected row) takes the news in and paints, first with the panel open beside it,
// then with the panel closed (as it is once the window has the focus). Prints, for each, the UI
// thread's time per scan (its CPU time and the wall time, from the refresh's start to the last
// paint) and the same for a health pass that changes 16 ports' health; then how many row widgets
// were built, against the new ids (never more: a row far from view is not built at all).
// Usage (offscreen): build/out/bench_ports_page_updates [rows, default 500]
// Under callgrind, `--collect-atstart=no` counts the scans' instructions alone, steady on any host.

#include "async/manual_executor.h"
#include "async/task.h"
#include "bench_support.h"
#include "platform/defaults.h"
#include "platform/json_file_defaults.h"
#include "store/port_store_test_access.h"
#include "store/stored_keys.h"
#include "ui/kit/widgets/appearance.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/menubar/panel_page.h"
#include "ui/window/parts/main_view_model.h"
#include "ui/window/parts/window_parts.h"
#include "ui/window/ports/ports_page.h"
#include "ui/window/shell/all_window_parts.h"
#include "ui/window/shell/main_window.h"
#include "ui/window/shell/main_window_controller.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

using namespace quaymark;
using namespace quaymark::bench;

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    Appearance::instance().pin(Look::light);
    setReduceMotionOverride(false); // as most users run it
    const int rows = argc > 1 ? std::atoi(argv[1]) : 500;
    const int scans = 40;
    const int changing = 5;

    ManualExecutor executor;
    {
        // Settings in a file of their own, written as the app writes them.
        QTemporaryDir home;
        JsonFileDefaults defaults(std::filesystem::path(home.path().toStdString()) / "defaults.json");
        auto found = std::make_shared<std::vector<ListeningPort>>();
        std::shared_ptr<PortStore> store = benchStore(executor, defaults, found);
        // The scanner and the probes run on the pool in the app: their time is not the UI thread's.
        double offThread = 0;
        const auto rescan = [&] {
            spawn(executor, store->refresh());
            offThread = settleCountingJobs(executor);
        };
        const auto measureScan = [&] {
            CALLGRIND_TOGGLE_COLLECT;
            Cost cost = measure(rescan);
            CALLGRIND_TOGGLE_COLLECT;
            cost.cpu -= offThread;
            cost.wall -= offThread;
            return cost;
        };
        std::vector<ListeningPort> ports;
        for (int i = 0; i < rows; ++i)
            ports.push_back(listening(i, 20000 + i));
        *found = ports;
        store->isWindowVisible = true;
        rescan();

        auto model = MainViewModel::create(store, false);
        model->sitesLoader = [] { return std::vector<LocalSites::Site>{}; };
        model->selection = std::optional<SidebarItem>(SidebarItem::allPorts());
        model->selectedPort = ports[10].id();
        MainWindow window(
            store, model, windowParts(),
            [] {
                return QStringList{"Ctrl", "Alt", "P"};
            },
            [] {});
        window.resize(1080, 760);
        window.show();

        PanelPage panel(executor, store);
        panel.show();
        store->isMenuOpen = true;
        executor.settle();
        app.processEvents();
        auto* page = qobject_cast<PortsPage*>(window.page());
        if (!page) {
            std::fprintf(stderr, "the window shows no ports page\n");
            return 1;
        }
        const int builtBefore = page->rowsBuilt();

        // Each phase: scans that each replace 5 processes with new ones, found by the store's own
        // refresh, then health passes that each change 16 ports' results, as a pass does while
        // servers come and go.
        int next = rows, replaced = 0;
        size_t probed = 0;
        std::map<RowId, Health> health = store->health.get();
        const auto phase = [&](const char* title) {
            std::vector<Cost> scanCosts;
            for (int scan = 0; scan < scans; ++scan) {
                for (int k = 0; k < changing; ++k) {
                    const size_t at = static_cast<size_t>(replaced++ * 7 % rows);
                    if (at == 10) continue; // the selected row stays
                    ports[at] = listening(next, 20000 + next);
                    ++next;
                }
                *found = ports;
                scanCosts.push_back(measureScan());
            }
            std::vector<Cost> healthCosts;
            health = store->health.get();
            for (int pass = 0; pass < scans; ++pass) {
                for (int k = 0; k < 16; ++k, ++probed) {
                    const ListeningPort& port = ports[(probed * 11) % ports.size()];
                    health[port.id()] = pass % 2 ? Health::responding(200) : Health::serverError(502);
                }
                healthCosts.push_back(measure([&] { PortStoreTestAccess::set(store->health, health); }));
            }
            std::printf("%d rows, window on All Ports with the inspector, %s:\n", rows, title);
            std::printf("  scan changing %d rows: UI thread %.2f ms CPU, %.2f ms wall (median of %d; "
                        "longest %.2f ms)\n",
                        changing, medianCPU(scanCosts), medianWall(scanCosts), scans, maxWall(scanCosts));
            std::printf("  health pass changing 16 ports: UI thread %.2f ms CPU, %.2f ms wall (median of "
                        "%d; longest %.2f ms)\n",
                        medianCPU(healthCosts), medianWall(healthCosts), scans, maxWall(healthCosts));
        };
        phase("the panel open");
        // The panel closes as soon as another window takes the focus: the window alone.
        store->isMenuOpen = false;
        panel.hide();
        executor.settle();
        app.processEvents();
        phase("the panel closed");

        std::printf("row widgets built: %d, for %d new ids\n", page->rowsBuilt() - builtBefore, next - rows);
        store->isMenuOpen = false;
        store->isWindowVisible = false;
        executor.settle();
    }
    executor.runReady();
    return 0;
}
