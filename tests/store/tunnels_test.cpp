/*
 * Drives PortStore's tunnels: startTunnel launches a fake cloudflared or ngrok script from a
 * per-test folder, and the tool's output is gathered per port until a public address appears,
 * which is copied and notified once. The tool's exit or a stop removes the port's entry from
 * store->tunnels. The tools' threads hand their results to the ManualExecutor, so tests pump it
 * with until or drainFor. PortStoreTestAccess lets tests place entries and feed output by hand
 * without a process.
 */
#include "async/manual_executor.h"
#include "os/tool_paths.h"
#include "platform/defaults.h"
#include "store/port_store.h"
#include "store/port_store_test_access.h"
#include "store_fixture.h"
#include "support/fake_platform.h"
#include "support/fake_tool.h"
#include "support/patience.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <thread>

namespace quaymark {

using namespace std::chrono_literals;
using test::devPort;
using test::FakeClipboard;
using test::FakeNotifier;
using test::FakeTools;

namespace {

constexpr const char* kAddress = "https://calm-river-42.trycloudflare.com";

// A TunnelProcess with no process behind it: its PID is 0 and terminate only counts calls. It
// serves entries the tests place in the table themselves.
struct IdleProcess : TunnelProcess {
    int32_t pid() const override { return 0; }
    void terminate() override { ++terminated; }
    int terminated = 0;
};

class Tunnels : public ::testing::Test {
  protected:
    // No scan loop runs. install(false, false) makes each test start with neither tool present.
    void SetUp() override {
        PortStore::Services services(executor, executor.clock(), defaults);
        services.notifier = &notifier;
        services.clipboard = &clipboard;
        services.startScanLoop = false;
        store = PortStore::create(std::move(services));
        install(false, false);
    }
    // applicationWillTerminate stops any tool still running before the store is dropped. The
    // global tool paths are then restored for later tests.
    void TearDown() override {
        store->applicationWillTerminate();
        store.reset();
        setToolPaths(savedPaths);
    }

    // Points the tool table at this test's folder; the tools themselves are added by the test.
    void install(bool cloudflared, bool ngrok, const std::string& body = "exec sleep 600") {
        ToolPaths paths = savedPaths;
        // missing yields a path with no file behind it, so locate passes over that tool.
        paths.cloudflared = {cloudflared ? tools.add("cloudflared", body) : tools.missing("cloudflared")};
        paths.ngrok = {ngrok ? tools.add("ngrok", body) : tools.missing("ngrok")};
        setToolPaths(paths);
    }

    // Runs what the tools' threads hand to the main thread until the condition holds.
    template <class F> bool until(F condition) {
        // Ready main-thread work runs before each check, so results from the tools' threads are
        // applied before the condition is read.
        return test::eventually([&] {
            executor.runReady();
            return condition();
        });
    }

    // Runs what arrives from the tools' threads for a while.
    void drainFor(std::chrono::milliseconds span) {
        for (auto end = std::chrono::steady_clock::now() + span; std::chrono::steady_clock::now() < end;) {
            executor.runReady();
            std::this_thread::sleep_for(10ms);
        }
        // One last run after the deadline takes up work that arrived during the final sleep.
        executor.runReady();
    }

    const ActiveTunnel* tunnel(int64_t port) {
        const auto& all = store->tunnels.get();
        auto found = all.find(port);
        // Null when the port has no entry.
        return found == all.end() ? nullptr : &found->second;
    }

    // Only ESRCH counts as gone; EPERM would mean a process with that PID still exists.
    static bool gone(int32_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

    ManualExecutor executor;
    InMemoryDefaults defaults;
    FakeNotifier notifier;
    FakeClipboard clipboard;
    FakeTools tools;
    const ToolPaths savedPaths = toolPaths();
    std::shared_ptr<PortStore> store;
};

} // namespace

TEST_F(Tunnels, PublicAddressIsCopiedAndNotifiedOnce) {
    // The address line comes 0.2 seconds after a first line, so it arrives after startTunnel has
    // returned and is seen only by pumping the executor.
    install(true, true,
            std::string("printf 'starting\\n'; sleep 0.2; printf 'INF | ") + kAddress +
                " |\\n'; exec sleep 600");
    store->error = std::string("earlier failure");
    store->startTunnel(devPort(10, 3000));
    ASSERT_NE(tunnel(3000), nullptr);
    EXPECT_FALSE(tunnel(3000)->url);
    // With both tools installed, cloudflared is chosen.
    EXPECT_EQ(tunnel(3000)->tool, TunnelTool::cloudflared);
    EXPECT_FALSE(store->error.get()); // a successful start clears it
    EXPECT_EQ(notifier.authorizationRequests, 1);

    ASSERT_TRUE(until([&] { return tunnel(3000) && tunnel(3000)->url; }));
    EXPECT_EQ(*tunnel(3000)->url, kAddress);
    EXPECT_EQ(clipboard.texts, std::vector<std::string>{kAddress});
    ASSERT_EQ(notifier.posts.size(), 1u);
    const auto& content = notifier.posts[0].content;
    EXPECT_EQ(content.title, "Port 3000 is public");
    EXPECT_EQ(content.body, std::string(kAddress) + " \u2014 copied to the clipboard.");
    EXPECT_EQ(content.categoryIdentifier, "tunnelReady");
    EXPECT_EQ(content.userInfo, (nlohmann::json{{"port", 3000}, {"url", kAddress}}));
    EXPECT_EQ(tools.calls("cloudflared"),
              (std::vector<std::vector<std::string>>{
                  {"tunnel", "--no-autoupdate", "--url", "http://localhost:3000"}}));

    // Later addresses change nothing.
    PortStoreTestAccess::appendTunnelOutput(*store, "https://other.trycloudflare.com\n", 3000);
    // Once a URL is set, a later address in the output does not replace it.
    EXPECT_EQ(*tunnel(3000)->url, kAddress);
    EXPECT_EQ(clipboard.texts.size(), 1u);
    EXPECT_EQ(notifier.posts.size(), 1u);

    // A second start for the port starts nothing.
    store->startTunnel(devPort(10, 3000));
    // An existing entry for the port blocks a second launch, so the tool has still been called
    // once.
    EXPECT_EQ(tools.calls("cloudflared").size(), 1u);
}

TEST_F(Tunnels, AddressSplitAcrossChunksAndTheKeptOutput) {
    auto process = std::make_shared<IdleProcess>();
    PortStoreTestAccess::mutate(store->tunnels, [&](auto& t) {
        t[3000] = ActiveTunnel{TunnelTool::ngrok, process, std::nullopt, ""};
    });
    // Output is appended to the entry's buffer, so an address cut mid-host matches only once the
    // rest arrives.
    PortStoreTestAccess::appendTunnelOutput(*store, "url=https://ab12.ngrok-", 3000);
    EXPECT_FALSE(tunnel(3000)->url);
    PortStoreTestAccess::appendTunnelOutput(*store, "free.app\n", 3000);
    EXPECT_EQ(tunnel(3000)->url, "https://ab12.ngrok-free.app");

    // Only the last 4000 characters are kept; an address that scrolled out is never seen.
    PortStoreTestAccess::mutate(store->tunnels, [&](auto& t) {
        t[4000] = ActiveTunnel{TunnelTool::ngrok, process, std::nullopt, ""};
    });
    PortStoreTestAccess::appendTunnelOutput(*store, std::string(kAddress) + " ", 4000);
    EXPECT_TRUE(tunnel(4000)->url); // found at once
    PortStoreTestAccess::mutate(store->tunnels, [&](auto& t) {
        t[5000] = ActiveTunnel{TunnelTool::ngrok, process, std::nullopt, ""};
    });
    PortStoreTestAccess::appendTunnelOutput(*store, "https://late", 5000);
    PortStoreTestAccess::appendTunnelOutput(*store, std::string(4000, 'x'), 5000);
    PortStoreTestAccess::appendTunnelOutput(*store, ".trycloudflare.com", 5000);
    EXPECT_FALSE(tunnel(5000)->url);
    EXPECT_EQ(tunnel(5000)->output, std::string(3982, 'x') + ".trycloudflare.com");
    // Characters, not bytes: "é" counts once.
    PortStoreTestAccess::appendTunnelOutput(*store, std::string(4000, 'x') + "\xc3\xa9", 5000);
    EXPECT_EQ(tunnel(5000)->output, std::string(3999, 'x') + "\xc3\xa9");

    // Output for a port without a tunnel is dropped.
    PortStoreTestAccess::appendTunnelOutput(*store, kAddress, 6000);
    // No entry is created for an unknown port.
    EXPECT_EQ(tunnel(6000), nullptr);
}

TEST_F(Tunnels, ExitBeforeAnAddressSaysWhy) {
    struct Case {
        const char* body;
        const char* message;
    };
    // The message names the tool and port and ends with the last non-blank output line, or
    // "exited" when there was none. Carriage returns are dropped, but the line's own spaces are
    // kept.
    const Case cases[] = {
        {"echo starting; echo 'failed to reach the edge'; echo; exit 1",
         "cloudflared couldn't share port 3000: failed to reach the edge"},
        {"exit 1", "cloudflared couldn't share port 3000: exited"},
        {"printf 'a\\r\\n  last line  \\r\\n\\n'", "cloudflared couldn't share port 3000:   last line  "},
    };
    for (const auto& c : cases) {
        install(true, false, c.body);
        store->error = std::nullopt;
        store->startTunnel(devPort(10, 3000));
        ASSERT_NE(tunnel(3000), nullptr);
        // The tool's exit removes the port's entry, and the error is set from its output.
        ASSERT_TRUE(until([&] { return tunnel(3000) == nullptr; })) << c.body;
        EXPECT_EQ(store->error.get(), c.message);
        EXPECT_TRUE(clipboard.texts.empty());
    }
}

TEST_F(Tunnels, ExitAfterTheAddressOrAfterAStopSaysNothing) {
    // The tool exits once the test has seen its address.
    const auto seen = tools.dir() / "seen";
    // The tool prints its address, then waits for a file the test creates, and then exits with
    // status 1. A failing exit after an address must still leave no error.
    install(true, false,
            std::string("echo ") + kAddress + "; while [ ! -e '" + seen.string() +
                "' ]; do sleep 0.02; done; exit 1");
    store->startTunnel(devPort(10, 3000));
    ASSERT_TRUE(until([&] { return tunnel(3000) && tunnel(3000)->url; }));
    // Creating the file lets the tool exit.
    std::ofstream{seen};
    ASSERT_TRUE(until([&] { return tunnel(3000) == nullptr; }));
    EXPECT_FALSE(store->error.get());

    install(true, false);
    store->startTunnel(devPort(10, 3000));
    const int32_t pid = tunnel(3000)->process->pid();
    int told = 0;
    // The observer counts every write to tunnels.
    auto sub = store->tunnels.observe([&] { ++told; });
    store->stopTunnel(3000);
    EXPECT_EQ(tunnel(3000), nullptr);
    // The stop removes the entry at once, with a single write.
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(until([&] { return gone(pid); }));
    // Runs the stopped tool's exit on the main thread; it must not raise an error.
    executor.runReady();
    EXPECT_FALSE(store->error.get());
    store->stopTunnel(3000); // no entry: still one write
    // Stopping a port with no entry still writes the table once.
    EXPECT_EQ(told, 2);
}

TEST_F(Tunnels, NewTunnelSurvivesTheOldOnesLateExit) {
    install(true, false);
    store->startTunnel(devPort(10, 3000));
    // Kept alive here, so its exit is still handed over after the stop.
    const auto old = tunnel(3000)->process;
    const int32_t oldPid = old->pid();
    store->stopTunnel(3000);
    store->startTunnel(devPort(10, 3000));
    ASSERT_NE(tunnel(3000), nullptr);
    const auto fresh = tunnel(3000)->process;
    ASSERT_NE(fresh, old);
    ASSERT_TRUE(until([&] { return gone(oldPid); }));
    // The old tool's exit is handled while a new entry exists for the same port. The test requires
    // it to leave that entry and the error untouched.
    drainFor(300ms); // the old tool's exit reaches the main thread
    ASSERT_NE(tunnel(3000), nullptr);
    EXPECT_EQ(tunnel(3000)->process, fresh);
    EXPECT_FALSE(store->error.get());
}

TEST_F(Tunnels, QuittingStopsEveryTool) {
    install(true, false);
    store->startTunnel(devPort(10, 3000));
    store->startTunnel(devPort(11, 5173));
    ASSERT_EQ(store->tunnels.get().size(), 2u);
    const int32_t a = tunnel(3000)->process->pid(), b = tunnel(5173)->process->pid();
    // The table empties immediately, and the processes end afterwards.
    store->applicationWillTerminate();
    EXPECT_TRUE(store->tunnels.get().empty());
    EXPECT_TRUE(until([&] { return gone(a) && gone(b); }));
    EXPECT_FALSE(store->error.get());
}

TEST_F(Tunnels, ToolChoiceAndWhatIsNotStarted) {
    // Neither tool: the install message, no process.
    store->startTunnel(devPort(10, 3000));
    EXPECT_EQ(store->error.get(),
              "Install cloudflared (the Debian package from pkg.cloudflare.com) or ngrok to share a port.");
    EXPECT_TRUE(store->tunnels.get().empty());

    // Only ngrok.
    install(false, true);
    store->startTunnel(devPort(10, 3000));
    ASSERT_NE(tunnel(3000), nullptr);
    EXPECT_EQ(tunnel(3000)->tool, TunnelTool::ngrok);
    // The fake tool records its call only once the script runs, so the test waits for it.
    ASSERT_TRUE(until([&] { return !tools.calls("ngrok").empty(); }));
    EXPECT_EQ(tools.calls("ngrok"), (std::vector<std::vector<std::string>>{
                                        {"http", "3000", "--log", "stdout", "--log-format", "logfmt"}}));

    // Not a web port: silently ignored.
    ListeningPort postgres = devPort(12, 5432, "postgres");
    store->startTunnel(postgres);
    EXPECT_EQ(tunnel(5432), nullptr);

    // A tool that cannot be executed.
    install(true, false);
    // The file holds 15 bytes that the system cannot execute. The failed exec's system error text
    // ends the message, and no entry is kept.
    tools.dir().write("cloudflared", std::string("\x7f"
                                                 "ELF-not-really",
                                                 15));
    store->startTunnel(devPort(13, 8080));
    EXPECT_EQ(tunnel(8080), nullptr);
    EXPECT_EQ(store->error.get(), "Couldn't start cloudflared: Exec format error");
}

TEST_F(Tunnels, CopyingNeedsAnAddress) {
    auto process = std::make_shared<IdleProcess>();
    // With no entry and then an entry without a URL, copyPublicURL copies nothing; once a URL is
    // set, it copies exactly that.
    store->copyPublicURL(3000);
    PortStoreTestAccess::mutate(store->tunnels, [&](auto& t) {
        t[3000] = ActiveTunnel{TunnelTool::ngrok, process, std::nullopt, ""};
    });
    store->copyPublicURL(3000);
    EXPECT_TRUE(clipboard.texts.empty());
    PortStoreTestAccess::mutate(store->tunnels, [&](auto& t) { t[3000].url = kAddress; });
    store->copyPublicURL(3000);
    EXPECT_EQ(clipboard.texts, std::vector<std::string>{kAddress});
}

} // namespace quaymark
