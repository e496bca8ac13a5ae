// The ports page under the scan loop: 500 ports, then scans that change 5 of them each. Prints the
// time per update and how many row widgets were built beyond the new ones.

#include "async/manual_executor.h"
#include "store/fixture_store.h"
#include "ui/window/main_view_model.h"
#include "ui/window/ports_view.h"

#include <QApplication>

#include <chrono>
#include <cstdio>

using namespace quaymark;

namespace {

ListeningPort listening(int32_t pid, int64_t number) {
    ListeningPort p;
    p.pid = pid;
    p.port = number;
    p.command = "node";
    p.cwd = "/home/dev/app" + std::to_string(pid);
    return p;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ManualExecutor executor;
    {
        FixtureStore fixture(executor, executor.clock());
        std::vector<ListeningPort> ports;
        for (int i = 0; i < 500; ++i)
            ports.push_back(listening(10000 + i, 20000 + i));
        fixture.setPorts(ports);
        auto model = MainViewModel::create(fixture.store(), false);
        model->selection = std::optional<SidebarItem>(SidebarItem::allPorts());
        PortsView view(model);
        view.resize(900, 700);
        view.show();
        app.processEvents();

        const int scans = 40;
        int next = 30000;
        std::chrono::nanoseconds total{0};
        for (int scan = 0; scan < scans; ++scan) {
            for (int k = 0; k < 5; ++k) {
                const size_t at = static_cast<size_t>((scan * 5 + k) * 7 % 500);
                ports[at] = listening(next, next);
                ++next;
            }
            const auto start = std::chrono::steady_clock::now();
            fixture.setPorts(ports);
            executor.runReady();
            app.processEvents();
            total += std::chrono::steady_clock::now() - start;
        }
        const int extra = view.rowsBuilt() - 500 - scans * 5;
        std::printf(
            "500 ports, %d scans changing 5 each: %.2f ms per update, %d rows rebuilt for unchanged ids\n",
            scans, std::chrono::duration<double, std::milli>(total).count() / scans, extra);
        executor.runReady();
    }
    return 0;
}
