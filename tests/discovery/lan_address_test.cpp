/*
 * Checks how chooseLanIPv4Address picks one IPv4 text from a list of interface entries, and that
 * lanIPv4Address on the running machine yields a dotted quad that is not loopback. The first test
 * is a table: each case builds its entries mostly through v4, compares the optional result and
 * tags a failure with the case name.
 */
#include "discovery/lan_address.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <net/if.h>
#include <sys/socket.h>

namespace quaymark {

namespace {

// Both flags set; the "down" case keeps only IFF_RUNNING and expects no address, and loopback is
// rejected even with both set.
constexpr unsigned up = IFF_UP | IFF_RUNNING;

// Field order is name, family, flags, address text, the same order the IPv6 and no-text cases use
// in their brace lists.
InterfaceAddress v4(std::string name, std::string address, unsigned flags = up) {
    return {std::move(name), AF_INET, flags, std::move(address)};
}

} // namespace

TEST(ChooseLanIPv4Address, PrefersEn0ThenEnThenTheFirst) {
    const struct {
        const char* name;
        std::vector<InterfaceAddress> entries;
        std::optional<std::string> expected;
    } cases[] = {
        {"en0 wins wherever it stands",
         {v4("bridge100", "192.168.64.1"), v4("en0", "192.168.1.20"), v4("en1", "10.0.0.5")},
         "192.168.1.20"},
        {"en1 before an earlier tunnel",
         {v4("utun3", "10.8.0.2"), v4("en1", "192.168.1.30")},
         "192.168.1.30"},
        {"else the first", {v4("eth0", "192.0.2.2"), v4("wlan0", "192.168.1.9")}, "192.0.2.2"},
        {"link-local only", {v4("en0", "169.254.10.20")}, std::nullopt},
        {"link-local en0 skipped", {v4("en0", "169.254.10.20"), v4("wlan0", "10.1.1.1")}, "10.1.1.1"},
        {"down and loopback never",
         {v4("en0", "192.168.1.20", IFF_RUNNING), v4("lo", "127.0.0.1", up | IFF_LOOPBACK)},
         std::nullopt},
        {"IPv6 only", {{"en0", AF_INET6, up, "fe80::1"}, {"en0", AF_INET6, up, "fd00::2"}}, std::nullopt},
        {"no address or no text",
         {{"en0", 0, up, std::nullopt}, {"en1", AF_INET, up, std::nullopt}},
         std::nullopt},
        {"empty", {}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseLanIPv4Address(c.entries), c.expected) << c.name;
}

TEST(LanIPv4Address, IsADottedQuadOfThisMachineWhenPresent) {
    const auto address = lanIPv4Address();
    // The result depends on the host, so a machine without a usable interface skips instead of
    // failing.
    if (!address) GTEST_SKIP() << "this machine has no LAN IPv4 address";
    int a, b, c, d;
    char rest;
    EXPECT_EQ(std::sscanf(address->c_str(), "%d.%d.%d.%d%c", &a, &b, &c, &d, &rest), 4) << *address;
    // A first part of 127 would mean a loopback address got through.
    EXPECT_NE(a, 127);
}

} // namespace quaymark
