/*
 * Tests of the badges shown beside a port and of the health chip. Badges are read from the store's
 * watched ports and tunnels and from the port's exposure. The chip's text, colour and help are
 * checked for each health case. Store state is set directly through PortStoreTestAccess.
 */
#include "store/port_store_test_access.h"
#include "store/store_fixture.h"
#include "ui/window/parts/port_badges_model.h"

#include <gtest/gtest.h>

namespace quaymark {
namespace {

std::vector<std::string> symbols(const std::vector<PortBadge>& badges) {
    std::vector<std::string> out;
    for (const auto& badge : badges)
        out.push_back(badge.symbol);
    return out;
}

TEST(PortBadges, WatchedExposedAndSharedInThatOrderByThisPortsNumber) {
    test::StoreFixture fixture;
    auto store = fixture.makeStore();
    ListeningPort port = test::devPort(10, 3000);
    EXPECT_TRUE(portBadges(*store, port).empty());

    // Badges go by this port's number, so watching the process's other port adds nothing; neither
    // does a tunnel without a URL.
    PortStoreTestAccess::set(store->watchedPorts, {3001}); // the process's other port
    ActiveTunnel starting;
    PortStoreTestAccess::set(store->tunnels, {{3000, starting}});
    EXPECT_TRUE(portBadges(*store, port).empty());

    port.isExposed = true;
    PortStoreTestAccess::set(store->watchedPorts, {3000});
    ActiveTunnel shared;
    shared.url = "https://quiet-fox.example.com";
    // Only a tunnel with a URL counts as shared.
    PortStoreTestAccess::set(store->tunnels, {{3000, shared}});
    const auto badges = portBadges(*store, port);
    EXPECT_EQ(symbols(badges), (std::vector<std::string>{"bell.fill", "wifi", "globe"}));
    EXPECT_EQ(badges[2].help, "Public at https://quiet-fox.example.com");
    EXPECT_EQ(badges[2].color, NamedColor::blue);
    EXPECT_FALSE(badges[0].semibold);
}

TEST(HealthChip, TextAndColourByCaseAndCode) {
    struct Case {
        Health health;
        std::string text;
        NamedColor color;
    } cases[] = {
        {Health::responding(200), "200", NamedColor::green},
        {Health::responding(302), "302", NamedColor::teal},
        {Health::responding(404), "404", NamedColor::orange},
        {Health::serverError(500), "500", NamedColor::red},
        {Health::noResponse(), "No reply", NamedColor::orange},
        {Health::unknown(), "—", NamedColor::gray},
    };
    // Codes are coloured by class: 2xx green, 3xx teal and 4xx orange. The help text equals the
    // health's label.
    for (const auto& c : cases) {
        const HealthChipLook chip = healthChip(c.health);
        EXPECT_EQ(chip.text, c.text) << c.health.label();
        EXPECT_EQ(chip.color, c.color) << c.health.label();
        EXPECT_EQ(chip.help, c.health.label());
    }
    EXPECT_EQ(healthChip(Health::noResponse()).help, "No response within 1.5s");
}

} // namespace
} // namespace quaymark
