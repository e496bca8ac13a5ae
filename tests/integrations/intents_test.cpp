/*
 * Tests three intents against the services fixture: listing ports, stopping what listens on a
 * port, and opening a port in the browser. IntentsFixture gives each intent an environment. Its
 * store is there only while launched is true, its scanner takes the fixture's next answer, and its
 * openURL goes to the fake desktop. result runs an intent's task on the manual executor until it
 * finishes, jumping to the next timer whenever no work is ready.
 */
#include "integrations/intents.h"
#include "support/services_fixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace quaymark {
namespace {

using test::devPort;
using test::ServicesFixture;

struct IntentsFixture : ServicesFixture {
    bool launched = true;

    IntentEnvironment environment() {
        IntentEnvironment env;
        // A null store is how an intent sees the app not yet launched.
        env.store = [this] { return launched ? store : nullptr; };
        env.scanner = [this] { return nextAnswer(); };
        env.openURL = [this](const std::string& url) { desktop.openURL(url); };
        return env;
    }

    // Settles ready work, then advances to the next timer and settles again until the task's
    // handle is done or no timer is left. It then returns the value the task delivered.
    template <class T> T result(Task<T> task) {
        std::optional<T> value;
        auto handle = spawn(executor, std::move(task), [&value](T v) { value = std::move(v); });
        executor.settle();
        while (!handle.isDone() && executor.advanceToNextTimer())
            executor.settle();
        return *value;
    }
};

// A port with a container label, which the list shows whole, separators included.
ListeningPort containerPort() {
    ListeningPort p = devPort(300, 8080, "com.docker.backend", "/");
    p.container = "web \u00b7 nginx:1.27";
    return p;
}

TEST(ListPortsIntent, OneLinePerServerNamedByContainerProjectOrCommand) {
    struct Case {
        const char* name;
        std::vector<ListeningPort> ports;
        std::vector<std::string> lines;
        std::string dialog;
    } cases[] = {
        {"none", {}, {}, "No dev servers are running."},
        {"project folder", {devPort(100, 3000)}, {"3000 \u00b7 shop"}, "3000 \u00b7 shop"},
        {"public folder names its project",
         {devPort(100, 3000, "node", "/home/dev/shop/public"), devPort(101, 5173, "vite", "/home/dev/blog")},
         {"3000 \u00b7 shop", "5173 \u00b7 blog"},
         "3000 \u00b7 shop\n5173 \u00b7 blog"},
        {"generic folders give the display name",
         {devPort(100, 3000, "node", "/home/dev/bin"), devPort(101, 3001, "node", "/opt/node/20.11.0")},
         {"3000 \u00b7 node", "3001 \u00b7 node"},
         "3000 \u00b7 node\n3001 \u00b7 node"},
        {"container label whole",
         {containerPort()},
         {"8080 \u00b7 web \u00b7 nginx:1.27"},
         "8080 \u00b7 web \u00b7 nginx:1.27"},
    };
    // Each case runs with the store and with the offline scan, which must give the same lines and
    // dialog for dev servers. Names come from the container label, else the project folder, where
    // a public folder gives its parent and folders such as bin or a version number give way to the
    // command's name.
    for (const auto& c : cases) {
        for (bool launched : {true, false}) {
            IntentsFixture f;
            f.makeStore();
            f.launched = launched;
            f.answers = {c.ports};
            auto result = f.result(ListPortsIntent::perform(f.environment()));
            EXPECT_EQ(result.lines, c.lines) << c.name << (launched ? "" : " offline");
            EXPECT_EQ(result.dialog, c.dialog) << c.name << (launched ? "" : " offline");
        }
    }
}

TEST(ListPortsIntent, FollowsTheStoresChoiceButTheOfflineScanKeepsDevPortsOnly) {
    const ListeningPort system = devPort(50, 631, "cupsd", "/");
    IntentsFixture f;
    auto store = f.makeStore();
    store->showAll = true;
    f.answers = {{system, devPort(100, 3000)}};
    // With showAll on, the store's list includes the system port 631 before the dev port.
    EXPECT_EQ(f.result(ListPortsIntent::perform(f.environment())).lines,
              (std::vector<std::string>{"631 \u00b7 cupsd", "3000 \u00b7 shop"}));
    // Offline, the store's choice is out of reach and the scan keeps only dev ports, so port 631
    // drops out.
    f.launched = false;
    EXPECT_EQ(f.result(ListPortsIntent::perform(f.environment())).lines,
              std::vector<std::string>{"3000 \u00b7 shop"});
}

TEST(KillPortIntent, AnswersForEachOutcome) {
    struct Case {
        const char* name;
        void (*setUp)(IntentsFixture&);
        int64_t port;
        std::string dialog;
        std::vector<int32_t> signalled;
    } cases[] = {
        {"not launched",
         [](IntentsFixture& f) { f.launched = false; },
         3000,
         "Quaymark isn't ready yet \u2014 try again in a moment.",
         {}},
        {"nothing there",
         [](IntentsFixture& f) { f.answers = {{f.runningPort(100, 3000)}}; },
         9999,
         "Nothing is listening on port 9999.",
         {}},
        {"stopped",
         [](IntentsFixture& f) {
             // The second answer is the rescan after the stop; being empty, it lets the stop count
             // as done.
             auto p = f.runningPort(100, 3000, "/home/dev/shop/public");
             f.answers = {{p}, {}};
         },
         3000,
         "Stopped shop on port 3000.",
         {100}},
        {"a hidden system process is found too",
         [](IntentsFixture& f) {
             // The stop finds port 631 even though it is a system port that the list hides by
             // default.
             f.answers = {{f.runningPort(100, 631, "/")}, {}};
         },
         631,
         "Stopped node on port 631.",
         {100}},
        {"second listener on the port",
         [](IntentsFixture& f) {
             auto first = f.runningPort(100, 3000), second = f.runningPort(101, 3000);
             // The rescan still finds the second listener, so the dialog names it by its PID.
             f.answers = {{first, second}, {second}};
         },
         3000,
         "Port 3000 is still in use by node (PID 101).",
         {100}},
        {"still listed after the stop",
         [](IntentsFixture& f) {
             auto p = f.runningPort(100, 3000);
             // The case expects the port still to be listed after the stop, with no second answer
             // queued.
             f.answers = {{p}};
         },
         3000,
         "Port 3000 is still in use.",
         {100}},
        {"store refuses the stop",
         [](IntentsFixture& f) {
             auto p = f.runningPort(100, 3000);
             // An empty process table makes the store refuse the stop, so nothing is signalled and
             // the dialog says the process already exited.
             f.processTable.clear();
             f.answers = {{p}};
         },
         3000,
         "shop already exited.",
         {}},
    };
    // signalled lists, in order, the PIDs the fake process signals received. Cases that never
    // reach a stop expect none.
    for (const auto& c : cases) {
        IntentsFixture f;
        f.makeStore();
        c.setUp(f);
        EXPECT_EQ(f.result(KillPortIntent::perform(f.environment(), c.port)), c.dialog) << c.name;
        std::vector<int32_t> signalled;
        for (const auto& [pid, signal] : f.processSignals.sent)
            signalled.push_back(pid);
        EXPECT_EQ(signalled, c.signalled) << c.name;
    }
}

TEST(OpenPortIntent, OpensLocalhostWithoutTheStore) {
    IntentsFixture f;
    f.launched = false;
    // Opening needs no store, so it works with launched false.
    OpenPortIntent::perform(f.environment(), 3000);
    EXPECT_EQ(f.desktop.openedURLs, std::vector<std::string>{"http://localhost:3000"});
}

} // namespace
} // namespace quaymark
