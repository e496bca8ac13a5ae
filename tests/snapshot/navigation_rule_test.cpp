/*
 * A table test of navigationAllowed. Loopback names, IPv6 loopback with or without brackets, .test
 * and .localhost names, and "about" with no host are allowed. Other hosts, other loopback
 * addresses, bare "test", an empty host and other schemes are refused. Matching is case-sensitive.
 */
#include "snapshot/navigation_rule.h"

#include <gtest/gtest.h>

namespace quaymark::snapshot {

TEST(NavigationRule, OnlyLocalHostsAndAboutPages) {
    struct Case {
        const char* scheme;
        const char* host;
        bool allowed;
    };
    const Case cases[] = {
        {"http", "localhost", true},  {"https", "127.0.0.1", true},
        {"http", "::1", true},        {"http", "[::1]", true},
        {"http", "shop.test", true},  {"http", "api.localhost", true},
        {"about", "", true},          {"http", "example.com", false},
        {"http", "127.0.0.2", false}, {"http", "localhost.example.com", false},
        {"http", "test", false},      {"http", "", false},
        {"file", "", false},          {"data", "", false},
        {"ABOUT", "", false}, // exact, case-sensitive
        {"http", "LOCALHOST", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(navigationAllowed(c.scheme, c.host), c.allowed) << c.scheme << "://" << c.host;
}

} // namespace quaymark::snapshot
