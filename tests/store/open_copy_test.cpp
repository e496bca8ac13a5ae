/*
 * Tests the store's actions on a single listening port: deciding whether it is a web port, opening
 * or copying its address, bringing its host app forward, and switching launch at login through
 * LoginItems. Each case builds a fresh ServicesFixture, so the recorded desktop, clipboard and
 * login-item calls start empty.
 */
#include "store/port_store_test_access.h"
#include "support/services_fixture.h"

#include "platform/xdg_autostart.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quaymark {
namespace {

using test::devPort;
using test::ServicesFixture;
using Status = LoginItems::Status;

// The last health probe decides when it shows an HTTP answer or no HTTP. With no probe, or one
// that timed out, the dev-server rule on the command decides. A server error still counts as web.
TEST(OpenCopy, WebPortsFollowTheLastProbeOrElseTheDevServerRule) {
    const ListeningPort dev = devPort(100, 3000);
    ListeningPort database = devPort(200, 5432, "postgres");
    struct Case {
        const char* name;
        const ListeningPort& port;
        std::optional<Health> health;
        bool web;
    } cases[] = {
        {"never probed dev server", dev, std::nullopt, true},
        {"never probed database", database, std::nullopt, false},
        {"answered 200", database, Health::responding(200), true},
        {"answered 500", database, Health::serverError(500), true},
        {"no HTTP", dev, Health::unknown(), false},
        {"timed out dev server", dev, Health::noResponse(), true},
        {"timed out database", database, Health::noResponse(), false},
    };
    for (const auto& c : cases) {
        ServicesFixture f;
        auto store = f.makeStore();
        // Health is published read-only, so the tests seed it through PortStoreTestAccess.
        if (c.health) PortStoreTestAccess::set(store->health, {{c.port.id(), *c.health}});
        EXPECT_EQ(store->isWeb(c.port), c.web) << c.name;

        // Opening happens only for web ports, but copying always happens: with the http scheme for
        // web ports, and as plain localhost and port otherwise. Neither sets an error.
        store->openInBrowser(c.port);
        store->copyURL(c.port);
        const std::string n = std::to_string(c.port.port);
        EXPECT_EQ(f.desktop.openedURLs,
                  c.web ? std::vector<std::string>{"http://localhost:" + n} : std::vector<std::string>{})
            << c.name;
        EXPECT_EQ(f.clipboard.texts,
                  std::vector<std::string>{(c.web ? "http://localhost:" : "localhost:") + n})
            << c.name;
        EXPECT_EQ(store->error.get(), std::nullopt) << c.name;
    }
}

TEST(OpenCopy, HostAppIsBroughtForwardWhileItRuns) {
    ServicesFixture f;
    auto store = f.makeStore();
    ListeningPort p = devPort(100, 3000);
    // With no host app recorded, there is nothing to activate and no error is set.
    store->activateHostApp(p); // no host app: nothing
    EXPECT_TRUE(f.desktop.activated.empty());

    p.hostApp = "/Applications/Utilities/Terminal.app";
    // Paths are compared after standardising, so the entry with "../" and a trailing slash
    // matches. Of two matches, the first one listed wins.
    f.desktop.running = {{10, std::nullopt},
                         {20, "/Applications/Web Browser.app"},
                         {30, "/Applications/Utilities/../Utilities/Terminal.app/"},
                         {40, "/Applications/Utilities/Terminal.app"}};
    store->activateHostApp(p);
    ASSERT_EQ(f.desktop.activated.size(), 1u);
    EXPECT_EQ(f.desktop.activated[0].pid, 30) << "the first of two instances, compared standardised";
    EXPECT_EQ(store->error.get(), std::nullopt);

    f.desktop.running.pop_back();
    f.desktop.running.pop_back();
    store->activateHostApp(p);
    // When no running app matches, the error names the bundle without its ".app" suffix. As
    // My.Tool shows, a dot inside the name and a trailing slash are handled.
    EXPECT_EQ(store->error.get(), "Terminal isn't running anymore.");
    p.hostApp = "/Applications/My.Tool.app/";
    store->activateHostApp(p);
    EXPECT_EQ(store->error.get(), "My.Tool isn't running anymore.");
}

// After the call, the flag is read back from the status rather than taken from the request. A
// registration that needs approval opens the approval page once and leaves the flag off. A failed
// change keeps the flag on and sets a prefixed error, and a successful change clears any earlier
// error.
TEST(LaunchAtLogin, FlagFollowsTheStatusWhateverTheCallDid) {
    struct Case {
        const char* name;
        bool enable;
        Status before;
        Status afterRegister;
        std::optional<std::string> failure;
        std::optional<std::string> error;
        bool flag;
        int approvalPages;
    } cases[] = {
        {"turn on", true, Status::notRegistered, Status::enabled, std::nullopt, std::nullopt, true, 0},
        {"turn off", false, Status::enabled, Status::enabled, std::nullopt, std::nullopt, false, 0},
        {"needs approval", true, Status::notRegistered, Status::requiresApproval, std::nullopt, std::nullopt,
         false, 1},
        {"fails while on", false, Status::enabled, Status::enabled, "Operation not permitted",
         "Couldn't change launch at login: Operation not permitted", true, 0},
    };
    for (const auto& c : cases) {
        ServicesFixture f;
        f.loginItems.current = c.before;
        f.loginItems.afterRegister = c.afterRegister;
        f.loginItems.failure = c.failure;
        auto store = f.makeStore();
        EXPECT_EQ(store->launchAtLogin.get(), c.before == Status::enabled) << c.name;
        store->error = std::string("an older message");
        store->setLaunchAtLogin(c.enable);
        EXPECT_EQ(store->error.get(), c.error) << c.name;
        EXPECT_EQ(store->launchAtLogin.get(), c.flag) << c.name;
        EXPECT_EQ(f.loginItems.approvalPagesOpened, c.approvalPages) << c.name;
    }
}

TEST(LaunchAtLogin, AutostartFolderThatCannotBeWrittenIsReported) {
    test::TempHome home;
    test::TempDir dir;
    dir.write("config/autostart", "a file where the folder belongs");
    // XDG_CONFIG_HOME points at a folder where "autostart" is a file, so the autostart entry can't
    // be written.
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    XdgAutostart autostart("/usr/bin/quaymark");

    ServicesFixture f;
    PortStore::Services services(f.executor, f.executor.clock(), f.defaults);
    services.startScanLoop = false;
    services.loginItems = &autostart;
    f.store = PortStore::create(std::move(services));
    f.store->setLaunchAtLogin(true);
    const std::string error = f.store->error.get().value_or("");
    // The error starts with the shared prefix and names the blocked path.
    EXPECT_EQ(error.rfind("Couldn't change launch at login: ", 0), 0u) << error;
    EXPECT_NE(error.find((dir / "config/autostart").string()), std::string::npos) << error;
    EXPECT_FALSE(f.store->launchAtLogin.get());

    // Pointing the config home at a writable place makes the same call succeed and clears the
    // error.
    setenv("XDG_CONFIG_HOME", (home.path() / ".config").c_str(), 1);
    f.store->setLaunchAtLogin(true);
    EXPECT_EQ(f.store->error.get(), std::nullopt);
    EXPECT_TRUE(f.store->launchAtLogin.get());
}

} // namespace
} // namespace quaymark
