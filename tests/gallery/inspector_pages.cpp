// The port inspector for a web dev server, a database service, a container, a shared port and a
// plain process without logs.

#include "gallery.h"
#include "gallery_fixture.h"

#include "os/tool_paths.h"
#include "support/row_entry.h"
#include "ui/window/inspector/port_inspector.h"

#include <QVBoxLayout>

namespace quaymark::gallery {

namespace {

using test::rowEntry;

using namespace std::chrono_literals;

// The share card asks which tunnel tool is installed; the gallery decides, not the machine, and
// only while the page is built, so other pages see the machine's tools.
class TunnelToolInstalled {
  public:
    // Saves the current paths, then gives cloudflared one path when installed and none otherwise;
    // ngrok is cleared in either case.
    explicit TunnelToolInstalled(bool installed) : saved_(toolPaths()) {
        ToolPaths paths = saved_;
        paths.cloudflared = installed ? std::vector<std::string>{"/bin/sh"} : std::vector<std::string>{};
        paths.ngrok = {};
        setToolPaths(std::move(paths));
    }
    // Restores the saved paths when the guard leaves scope, which is when the page function
    // returns.
    ~TunnelToolInstalled() { setToolPaths(saved_); }
    // The guard cannot be copied, so the saved paths are restored exactly once.
    TunnelToolInstalled(const TunnelToolInstalled&) = delete;
    TunnelToolInstalled& operator=(const TunnelToolInstalled&) = delete;

  private:
    ToolPaths saved_;
};

// Builds a frame of width by 1040 points around a PortInspector. setUp fills the holder's fixture
// and returns the row, and state, when given, acts on the inspector after it is built.
QWidget* inspectorPage(const std::function<RowEntry(StoreHolder&)>& setUp,
                       const std::function<void(PortInspector&)>& state = {}, int width = 340) {
    auto* frame = new QWidget;
    frame->setFixedSize(width, 1040);
    auto* holder = new StoreHolder;
    holder->setParent(frame);
    const RowEntry entry = setUp(*holder);
    // The store lists the row's port before the inspector is built on it.
    holder->fixture.setPorts({entry.port});
    auto* inspector = new PortInspector(holder->fixture.store(), entry);
    if (state) state(*inspector);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(inspector);
    return frame;
}

QWidget* webServer() {
    // The guard lives until inspectorPage returns, so the whole build sees a tunnel tool as
    // installed.
    const TunnelToolInstalled tool(true);
    // The state step marks Address as copied, so the picture shows the inspector after that.
    return inspectorPage(
        [](StoreHolder& holder) {
            ListeningPort p = galleryPort(4202, 5173, "node", "/home/dev/blog");
            p.args = "node /home/dev/blog/node_modules/.bin/vite --host";
            // Started 3 h 12 min before the manual clock's now, so the age shown never changes.
            p.startedAt = holder.executor.clock().now() - (3h + 12min);
            p.isExposed = true;
            p.cpu = 2.5;
            p.agent = "Claude Code";
            // Health, response time and watched ports are all keyed to this port before the row is
            // returned.
            holder.fixture.setHealth({{p.id(), Health::responding(200)}});
            holder.fixture.setResponseTimes({{p.id(), 42}});
            holder.fixture.setWatchedPorts({5173});
            return rowEntry(p, true, {5174});
        },
        [](PortInspector& inspector) { inspector.model().markCopied("Address"); });
}

QWidget* database() {
    const TunnelToolInstalled tool(false);
    // The state step taps kill once, so the picture shows the inspector after that tap.
    return inspectorPage(
        [](StoreHolder& holder) {
            ListeningPort p = galleryPort(812, 5432, "postgres", "/");
            // The port has no working folder; a systemd service is set in its place.
            p.cwd.reset();
            p.args = "/usr/lib/postgresql/16/bin/postgres -D /var/lib/postgresql/16/main";
            p.service = "postgresql@16-main.service";
            p.serviceManager = ServiceManager::systemd;
            p.startedAt = holder.executor.clock().now() - 50h;
            return rowEntry(p, false);
        },
        [](PortInspector& inspector) { inspector.model().killTapped(); });
}

QWidget* container() {
    const TunnelToolInstalled tool(false);
    return inspectorPage([](StoreHolder& holder) {
        ListeningPort p = galleryPort(2301, 6379, "docker-proxy", "/");
        p.cwd.reset();
        // The port names a container and has no folder.
        p.container = "shop-redis-1 \u00b7 redis:7-alpine";
        p.startedAt = holder.executor.clock().now() - 25min;
        p.isExposed = true;
        return rowEntry(p, false);
    });
}

QWidget* shared() {
    const TunnelToolInstalled tool(true);
    return inspectorPage([](StoreHolder& holder) {
        ListeningPort p = galleryPort(5120, 3000, "node", "/home/dev/shop");
        p.args = "npm run dev";
        holder.fixture.setHealth({{p.id(), Health::serverError(500)}});
        ActiveTunnel tunnel;
        tunnel.url = "https://quiet-fox-lantern-harbor.trycloudflare.com";
        // The tunnel is keyed by port number, 3000, matching the port above.
        holder.fixture.setTunnels({{3000, tunnel}});
        return rowEntry(p, true);
    });
}

QWidget* withoutLogs() {
    const TunnelToolInstalled tool(false);
    // The port has neither a folder nor args.
    return inspectorPage([](StoreHolder&) {
        ListeningPort p = galleryPort(977, 8125, "statsd-relay", "/");
        p.cwd.reset();
        return rowEntry(p, false);
    });
}

// A long folder name, a long command and the widest status line in the narrowest and a wide column.
QWidget* narrowColumns() {
    const TunnelToolInstalled tool(true);
    auto* sheet = new Sheet;
    std::vector<QWidget*> columns;
    // Two columns, 280 and 420 points wide; each call makes its own holder around the same port.
    for (const int width : {280, 420})
        columns.push_back(inspectorPage(
            [](StoreHolder& holder) {
                const std::string folder = "storefront-checkout-experiments-with-a-very-long-folder-name";
                ListeningPort p = galleryPort(4444, 18461, "python3", "/home/dev/" + folder);
                std::string args = "python3 -m http.server";
                // Each of the four options repeats the long folder path, so the command becomes
                // very long.
                for (const char* option : {"--directory", "--bind", "--protocol", "--cgi"})
                    args += std::string(" ") + option + "=/home/dev/" + folder + "/public/assets/generated";
                p.args = args;
                // Started 76 h 12 min ago, the longest age on these pages.
                p.startedAt = holder.executor.clock().now() - (76h + 12min);
                holder.fixture.setHealth({{p.id(), Health::serverError(503)}});
                holder.fixture.setResponseTimes({{p.id(), 1234}});
                return rowEntry(p, true);
            },
            {}, width));
    // No state step is given, so width is the only difference between the two columns.
    sheet->addRow("280 and 420 points", columns);
    return sheet;
}

// Each inspector page registers under its name during static initialisation.
const Registration web{"inspector-web", webServer};
const Registration narrow{"inspector-narrow", narrowColumns};
const Registration db{"inspector-database", database};
const Registration docker{"inspector-container", container};
const Registration tunnel{"inspector-shared", shared};
const Registration plain{"inspector-no-logs", withoutLogs};

} // namespace

} // namespace quaymark::gallery
