// The open panel under the pointer and the arrow keys, at 300 processes: the UI thread's time for
// the pointer moving from one row to the next (the leave and the enter Qt sends) and for one
// press of the down arrow in the search field, each until the panel has painted.
// Usage (offscreen): build/out/bench_panel_input [processes, default 300]

#include "async/manual_executor.h"
#include "async/task.h"
#include "bench_support.h"
#include "platform/defaults.h"
#include "store/port_store.h"
#include "store/stored_keys.h"
#include "ui/kit/widgets/appearance.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/menubar/grouped_port_list.h"
#include "ui/menubar/panel_page.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <cstdio>
#include <cstdlib>

using namespace quaymark;
using namespace quaymark::bench;

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    Appearance::instance().pin(Look::light);
    setReduceMotionOverride(false);
    const int processes = argc > 1 ? std::atoi(argv[1]) : 300;
    const int steps = 60;

    ManualExecutor executor;
    {
        InMemoryDefaults defaults;
        auto found = std::make_shared<std::vector<ListeningPort>>();
        std::shared_ptr<PortStore> store = benchStore(executor, defaults, found);
        for (int i = 0; i < processes; ++i)
            found->push_back(listening(i, 20000 + i));

        PanelPage panel(executor, store);
        panel.show();
        store->isMenuOpen = true; // which refreshes, and probes the ports' health
        executor.settle();
        app.processEvents();

        std::vector<RowId> ids;
        for (const ListeningPort& port : *found)
            ids.push_back(port.id());
        // From row to row, as the pointer moves down the list.
        std::vector<Cost> hover;
        for (int i = 0; i + 1 < steps && i + 1 < processes; ++i) {
            QWidget* from = panel.list()->row(ids[size_t(i)]);
            QWidget* to = panel.list()->row(ids[size_t(i) + 1]);
            if (!from || !to) continue;
            hover.push_back(measure([&] {
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(from, &leave);
                QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), QPointF(20, 20));
                QApplication::sendEvent(to, &enter);
            }));
        }
        if (QWidget* last = panel.list()->row(ids[size_t(std::min(steps, processes) - 1)])) {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(last, &leave);
        }
        std::vector<Cost> arrows;
        for (int i = 0; i < steps; ++i)
            arrows.push_back(measure([&] {
                QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                QApplication::sendEvent(panel.searchField(), &down);
            }));

        std::printf("panel at %d processes:\n", processes);
        std::printf("  pointer to the next row: UI thread %.2f ms CPU, %.2f ms wall (median of %zu; longest "
                    "%.2f ms)\n",
                    medianCPU(hover), medianWall(hover), hover.size(), maxWall(hover));
        std::printf("  down arrow: UI thread %.2f ms CPU, %.2f ms wall (median of %zu; longest %.2f ms)\n",
                    medianCPU(arrows), medianWall(arrows), arrows.size(), maxWall(arrows));
        store->isMenuOpen = false;
        executor.settle();
    }
    executor.runReady();
    return 0;
}
