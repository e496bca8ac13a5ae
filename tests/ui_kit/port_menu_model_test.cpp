#include "ui/kit/port_menu_model.h"

#include "store/port_store_test_access.h"
#include "store/store_fixture.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"
#include "ui_kit/kit_ports.h"

#include <gtest/gtest.h>

#include <set>

namespace quaymark {

namespace {

using test::makePort;
using test::PortSpec;
using Strings = std::vector<std::string>;

struct IdleProcess : TunnelProcess {
    int32_t pid() const override { return 0; }
    void terminate() override { ++terminated; }
    int terminated = 0;
};

// What the file system and the installed tools say, for one menu.
struct World {
    bool logExists = false; // the port's run writes a log of the app's
    std::optional<std::string> frameworkLog = std::nullopt;
    std::optional<TunnelTool> tool = TunnelTool::cloudflared;
    std::vector<LocalSites::Site> sites = {};
};

struct Case {
    const char* label;
    PortSpec port;
    bool isWeb;
    Strings expected;
    World world = {};
    bool watched = false;
    std::optional<ActiveTunnel> tunnel = std::nullopt;
};

// "---" a separator, "[title]" a disabled item, "~title" a line of text, "title > a, b" a submenu.
Strings shape(const std::vector<PortMenuElement>& elements) {
    Strings out;
    for (const auto& e : elements) {
        switch (e.kind) {
        case PortMenuElement::separator:
            out.push_back("---");
            break;
        case PortMenuElement::text:
            out.push_back("~" + e.title);
            break;
        case PortMenuElement::item:
            out.push_back(e.enabled ? e.title : "[" + e.title + "]");
            break;
        case PortMenuElement::submenu: {
            std::string line = e.title + " >";
            for (const auto& child : e.children)
                line += " " + child.title;
            out.push_back(line);
            break;
        }
        }
    }
    return out;
}

class PortMenu : public ::testing::Test {
  protected:
    PortMenu() {
        PortStore::Services services(fixture.executor, fixture.executor.clock(), fixture.defaults);
        services.scanner = [] { return std::vector<ListeningPort>{}; };
        services.startScanLoop = false;
        services.clipboard = &clipboard;
        services.desktop = &desktop;
        fixture.store = store = PortStore::create(std::move(services));
    }

    std::vector<PortMenuElement> build(const Case& c) {
        const ListeningPort port = makePort(c.port);
        PortStoreTestAccess::set(store->watchedPorts,
                                 c.watched ? std::set<int64_t>{port.port} : std::set<int64_t>{});
        PortStoreTestAccess::mutate(store->tunnels, [&](auto& all) {
            all.clear();
            if (c.tunnel) all[port.port] = *c.tunnel;
        });
        const World world = c.world;
        PortMenuChecks checks{
            [world](const ListeningPort&) {
                return world.logExists ? std::optional<std::string>("/logs/shop-npm-run-dev.log")
                                       : std::nullopt;
            },
            [world](const ListeningPort&) { return world.frameworkLog; },
            [world] { return world.tool; },
            [world](const ListeningPort&) { return world.sites; },
        };
        return portMenuItems(*store, port, c.isWeb, checks);
    }

    test::TempHome home;
    test::StoreFixture fixture;
    test::FakeClipboard clipboard;
    test::FakeDesktop desktop;
    std::shared_ptr<PortStore> store;
};

const PortSpec kShop{.command = "node", .cwd = "/home/dev/shop", .args = "npm run dev"};
const PortSpec kBrewPostgres{.command = "postgres", .port = 5432, .service = "homebrew.mxcl.postgresql@16"};

} // namespace

TEST_F(PortMenu, ElementsInOrder) {
    const auto tunnel = [](TunnelTool tool, std::optional<std::string> url) {
        return ActiveTunnel{tool, std::make_shared<IdleProcess>(), std::move(url), ""};
    };
    const Case cases[] = {
        {"watched web dev server with a captured log",
         kShop,
         true,
         {"Open in Browser", "Copy URL", "Copy Port", "Copy PID", "---", "Restart", "Show Logs",
          "Stop Watching Port", "---", "Share Publicly via cloudflared", "---", "Reveal Folder",
          "Save shop as Stack"},
         {.logExists = true},
         true},
        {"no captured log yet",
         kShop,
         true,
         {"Open in Browser", "Copy URL", "Copy Port", "Copy PID", "---", "Restart", "Restart to Capture Logs",
          "Notify When Port Stops", "---", "Share Publicly via cloudflared", "---", "Reveal Folder",
          "Save shop as Stack"}},
        {"Homebrew service without folder",
         kBrewPostgres,
         false,
         {"Copy Address", "Copy Port", "Copy PID", "---", "Restart Service", "Notify When Port Stops", "---",
          "[Reveal Folder]"}},
        {"Homebrew service with a captured log: logs, never a stack",
         {.command = "postgres",
          .port = 5432,
          .cwd = "/home/dev/db",
          .args = "postgres -D x",
          .service = "homebrew.mxcl.postgresql@16"},
         false,
         {"Copy Address", "Copy Port", "Copy PID", "---", "Restart Service", "Show Logs",
          "Notify When Port Stops", "---", "Reveal Folder"},
         {.logExists = true}},
        {"container",
         {.command = "docker-proxy",
          .port = 5432,
          .cwd = "/home/dev/shop",
          .args = "docker-proxy -p 5432",
          .container = "db · postgres:16"},
         false,
         {"Copy Address", "Copy Port", "Copy PID", "---", "Restart Container", "Notify When Port Stops",
          "---", "Reveal Folder", "Save shop as Stack"}},
        {"host app, framework log, non-ASCII project",
         {.command = "php", .cwd = "/home/dev/café", .hostApp = "/Applications/Herd.app"},
         false,
         {"Copy Address", "Copy Port", "Copy PID", "Focus Herd", "---", "Open laravel.log",
          "Notify When Port Stops", "---", "Reveal Folder"},
         {.frameworkLog = "/home/dev/café/storage/logs/laravel.log"}},
        {"Herd's server with its sites",
         {.command = "nginx", .port = 80, .cwd = "/"},
         true,
         {"Open in Browser", "Copy URL", "Copy Port", "Copy PID", "---", "Notify When Port Stops", "---",
          "Share Publicly via ngrok", "Sites (3) > a.test b.test c.test", "---", "Reveal Folder"},
         {.tool = TunnelTool::ngrok,
          .sites = {{"a.test", "https://a.test"},
                    {"b.test", "http://b.test"},
                    {"c.test", "https://c.test"}}}},
        {"no tunnel tool installed",
         {.command = "node", .cwd = "/"},
         true,
         {"Open in Browser", "Copy URL", "Copy Port", "Copy PID", "---", "Notify When Port Stops", "---",
          "[Share Publicly (install cloudflared)]", "---", "Reveal Folder"},
         {.tool = std::nullopt}},
        {"non-web port sharing publicly",
         {.command = "sshd"},
         false,
         {"Copy Address", "Copy Port", "Copy PID", "---", "Notify When Port Stops", "---", "Copy Public URL",
          "Stop Sharing", "---", "[Reveal Folder]"},
         {},
         false,
         tunnel(TunnelTool::cloudflared, "https://calm-river.trycloudflare.com")},
        {"tunnel still starting",
         {.command = "sshd"},
         true,
         {"Open in Browser", "Copy URL", "Copy Port", "Copy PID", "---", "Notify When Port Stops", "---",
          "~Starting ngrok…", "Stop Sharing", "---", "[Reveal Folder]"},
         {},
         false,
         tunnel(TunnelTool::ngrok, std::nullopt)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shape(build(c)), c.expected) << c.label;
}

TEST_F(PortMenu, ActionsReachTheStoreClipboardAndDesktop) {
    const Case herd{
        "",
        {.command = "nginx", .port = 8080, .pid = 77, .cwd = "/home/dev/shop", .args = "nginx"},
        true,
        {},
        {.frameworkLog = "/home/dev/shop/storage/logs/laravel.log", .sites = {{"a.test", "https://a.test"}}}};
    const auto elements = build(herd);
    const auto run = [&](const std::string& title) {
        for (const auto& e : elements) {
            const auto& found = e.kind == PortMenuElement::submenu ? e.children.front() : e;
            if (e.title == title || found.title == title) return perform(found.action, *store);
        }
        ADD_FAILURE() << "no item " << title;
    };
    run("Copy Port");
    run("Copy PID");
    run("Copy URL");
    EXPECT_EQ(clipboard.texts, (Strings{"8080", "77", "http://localhost:8080"}));

    run("a.test");
    run("Reveal Folder");
    EXPECT_EQ(desktop.openedURLs, Strings{"https://a.test"});
    EXPECT_EQ(desktop.revealedFiles, Strings{"/home/dev/shop"});

    run("Notify When Port Stops");
    EXPECT_EQ(store->watchedPorts.get(), std::set<int64_t>{8080});

    // Stopping a tunnel ends its process and drops the entry.
    auto process = std::make_shared<IdleProcess>();
    PortStoreTestAccess::mutate(store->tunnels, [&](auto& all) {
        all[8080] = ActiveTunnel{TunnelTool::ngrok, process, std::nullopt, ""};
    });
    const auto sharing = portMenuItems(*store, makePort(herd.port), true, PortMenuChecks::system());
    for (const auto& e : sharing)
        if (e.title == "Stop Sharing") perform(e.action, *store);
    EXPECT_EQ(process->terminated, 1);
    EXPECT_TRUE(store->tunnels.get().empty());

    // A restart runs as the store's task; this process has no recorded start, so it refuses.
    run("Restart");
    fixture.executor.settle();
    ASSERT_TRUE(store->error.get());
    EXPECT_TRUE(store->error.get()->starts_with("Couldn't verify PID 77")) << *store->error.get();

    // Only a log file that is there is opened.
    test::TempDir dir;
    const auto log = dir.write("storage/logs/laravel.log", "x");
    perform({PortMenuAction::openFrameworkLog, makePort(herd.port), log.string()}, *store);
    perform({PortMenuAction::openFrameworkLog, makePort(herd.port), (dir / "gone.log").string()}, *store);
    perform({PortMenuAction::none, makePort(herd.port), {}}, *store);
    EXPECT_EQ(desktop.openedFiles, Strings{log.string()});
}

} // namespace quaymark
