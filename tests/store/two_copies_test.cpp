#include "store_copy.h"
#include "store_fixture.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace quaymark;

namespace {

using Copy = test::StoreCopy;

std::set<std::string> stackNames(const PortStore& store) {
    std::set<std::string> names;
    for (const auto& s : store.stacks.get())
        names.insert(s.name);
    return names;
}

std::set<int64_t> eventPorts(const PortStore& store) {
    std::set<int64_t> ports;
    for (const auto& e : store.events.get())
        ports.insert(e.port);
    return ports;
}

// Runs each body in a process of its own; the exit status of each, 0 when it said yes. A body
// steps with `step(n)`: it waits there until every body has reached step n.
using Body = std::function<bool(const std::function<void(int)>& step)>;
std::vector<int> inProcesses(const std::vector<Body>& bodies) {
    const size_t n = bodies.size();
    int reached[2];
    if (::pipe(reached) != 0) return {};
    std::vector<std::array<int, 2>> go(n);
    for (auto& p : go)
        if (::pipe(p.data()) != 0) return {};
    std::vector<pid_t> children;
    for (size_t i = 0; i < n; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const auto step = [&](int) {
                char byte = 1;
                (void)::write(reached[1], &byte, 1);
                (void)::read(go[i][0], &byte, 1);
            };
            ::_exit(bodies[i](step) ? 0 : 1);
        }
        children.push_back(pid);
    }
    // Lets every body go on once all have reached a step; ends when all have ended.
    ::close(reached[1]);
    for (;;) {
        size_t at = 0;
        char byte;
        while (at < n && ::read(reached[0], &byte, 1) == 1)
            ++at;
        if (at < n) break;
        for (auto& p : go)
            (void)::write(p[1], &byte, 1);
    }
    return test::waitChildren(children);
}

} // namespace

// Two copies of the app on one home (an installed one and a development build): each keeps what
// the other adds to the watched ports, stacks, health paths and history, takes it up while it
// runs, and a removal by one is not undone by the other's next write of the same list.
TEST(TwoCopiesOfTheStore, KeepEachOthersListsItemByItem) {
    test::TempDir dir;
    const fs::path file = dir / "defaults.json";
    const auto both = [](const PortStore& s) {
        return s.watchedPorts.get() == std::set<int64_t>{5912, 5913} &&
               stackNames(s) == std::set<std::string>{"a", "b"} &&
               eventPorts(s) == std::set<int64_t>{5912, 5913} && s.healthPaths.get().size() == 2;
    };
    const auto copy = [&](int64_t port, int32_t pid, std::string stack) -> Body {
        return [=, &file](const std::function<void(int)>& step) {
            Copy c(file);
            c.scan({}); // the first scan only finds what runs
            step(1);    // both have read the empty file
            const auto here = test::devPort(pid, port);
            c.scan({here});
            c.store->toggleWatch(here);
            c.store->addStack(stack, {Stack::Command{"npm run " + stack, "/home/dev/" + stack}});
            c.store->setHealthPath("/health", here);
            if (!c.until(both)) return false;
            step(2);
            // The first copy stops watching the other's port; then the other starts watching one more.
            if (port == 5912) c.store->toggleWatch(test::devPort(1, 5913));
            c.defaults.flush();
            step(3);
            if (port == 5913) {
                if (!c.until([](const PortStore& s) { return !s.watchedPorts.get().count(5913); }))
                    return false;
                c.store->toggleWatch(test::devPort(1, 5914));
            }
            c.defaults.flush();
            step(4);
            return c.until([](const PortStore& s) {
                return s.watchedPorts.get() == std::set<int64_t>{5912, 5914};
            });
        };
    };
    EXPECT_EQ(inProcesses({copy(5912, 100, "a"), copy(5913, 200, "b")}), std::vector<int>(2, 0));

    Copy after(file);
    EXPECT_EQ(after.store->watchedPorts.get(), (std::set<int64_t>{5912, 5914}));
    EXPECT_EQ(stackNames(*after.store), (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(eventPorts(*after.store), (std::set<int64_t>{5912, 5913}));
    EXPECT_EQ(after.store->healthPaths.get().size(), 2u);
}
