/*
 * Checks that a FixtureStore shows exactly the ports, health and tunnels it is set to and tells
 * their observers when they change. It also checks that a refresh started on it hands back the set
 * ports instead of scanning the machine.
 */
#include "async/manual_executor.h"
#include "store/fixture_store.h"
#include "store_fixture.h"

#include <gtest/gtest.h>

using namespace quaymark;
using namespace quaymark::test;

TEST(FixtureStore, ShowsTheStateItIsGivenAndTellsObservers) {
    ManualExecutor executor;
    FixtureStore fixture(executor, executor.clock());
    int told = 0;
    auto a = fixture->ports.observe([&] { ++told; });
    auto b = fixture->health.observe([&] { ++told; });
    auto c = fixture->tunnels.observe([&] { ++told; });

    const std::vector<ListeningPort> ports{devPort(10, 3000), devPort(11, 5173, "vite")};
    fixture.setPorts(ports);
    fixture.setHealth({{ports[0].id(), Health::responding(200)}});
    fixture.setTunnels({{3000, ActiveTunnel{.tool = TunnelTool::ngrok,
                                            .process = nullptr,
                                            .url = "https://shop.ngrok-free.app",
                                            .output = ""}}});
    fixture->error = std::string("Couldn't stop node.");
    // Three notifications, one each from setPorts, setHealth and setTunnels; no observer watches
    // the error, so setting it adds none.
    EXPECT_EQ(told, 3);
    EXPECT_EQ(fixture->visiblePorts(), ports);
    EXPECT_EQ(fixture->tunnels.get().at(3000).url, "https://shop.ngrok-free.app");

    // A refresh started by a view finds the same ports instead of the machine's.
    fixture->start(fixture->refresh());
    executor.settle();
    EXPECT_EQ(fixture->ports.get(), ports);
    // The refresh writes back the same list, and the count staying at 3 shows that an unchanged
    // list tells no observer.
    EXPECT_EQ(told, 3);

    fixture.setPorts({});
    fixture->start(fixture->refresh());
    executor.settle();
    EXPECT_TRUE(fixture->ports.get().empty());
    // An empty list differs from the old one, so the ports observer is told once more.
    EXPECT_EQ(told, 4);
}
