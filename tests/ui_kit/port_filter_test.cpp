#include "ui/kit/port_filter.h"

#include "store/port_store_test_access.h"
#include "store/store_fixture.h"
#include "ui_kit/kit_ports.h"

#include <gtest/gtest.h>

namespace quaymark {

namespace {

using test::makePort;
using test::PortSpec;

} // namespace

TEST(MatchesSearch, FieldsAndNormalisation) {
    const PortSpec node{.command = "node", .port = 3000, .cwd = "/home/dev/shop"};
    struct Case {
        const char* label;
        PortSpec port;
        const char* query;
        bool expected;
    } cases[] = {
        {"empty", node, "", true},
        {"blanks and tabs only", node, " \t ", true},
        {"word with blanks around, any case", node, "  SHOP\t", true},
        {"line breaks are not trimmed", node, "shop\n", false},
        {"port digits inside the number", {.command = "x", .port = 8300}, "300", true},
        {"port digits", {.command = "x", .port = 3000}, "300", true},
        {"neither", {.command = "x", .port = 5173}, "300", false},
        {"project folder as title", node, "sho", true},
        {"web folder names its parent", {.command = "php", .cwd = "/srv/blog/public"}, "blog", true},
        {"version folder is not searched", {.command = "ruby", .cwd = "/opt/ruby/v3.2"}, "3.2", false},
        {"version folder: display name instead", {.command = "ruby", .cwd = "/opt/ruby/v3.2"}, "ruby", true},
        {"container image through the whole container text",
         {.command = "com.docker.backend", .container = "db · postgres:16"},
         "postgres",
         true},
        {"command", {.command = "uvicorn", .cwd = "/srv/api"}, "uvic", true},
        {"launchd label", {.command = "x", .service = "homebrew.mxcl.redis"}, "mxcl", true},
        {"host app name", {.command = "x", .hostApp = "/Applications/Herd.app"}, "herd", true},
        {"host app extension is not searched",
         {.command = "x", .hostApp = "/Applications/Herd.app"},
         ".app",
         false},
        {"agent", {.command = "x", .agent = "Claude"}, "claude", true},
        {"non-ASCII, any case", {.command = "x", .cwd = "/home/dev/Über"}, "ÜBER", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchesSearch(makePort(c.port), c.query), c.expected) << c.label;
}

TEST(PortFilter, RawValues) {
    const char* labels[] = {"All", "Agents", "Web", "Services", "Other"};
    size_t i = 0;
    for (auto filter : PortFilter::allCases()) {
        EXPECT_EQ(filter.rawValue(), labels[i++]);
        EXPECT_EQ(PortFilter::fromRawValue(filter.rawValue()), filter);
    }
    EXPECT_EQ(PortFilter::fromRawValue("Databases & Services"), std::nullopt);
    EXPECT_EQ(PortFilter::fromRawValue("all"), std::nullopt);
}

TEST(PortFilter, Chips) {
    test::StoreFixture fixture;
    auto store = fixture.makeStore();
    const auto service = makePort({.command = "caddy", .port = 2019, .service = "org.example.caddy"});
    const auto container =
        makePort({.command = "docker-proxy", .port = 5432, .container = "db · postgres:16"});
    const auto agentRun =
        makePort({.command = "node", .port = 3000, .cwd = "/home/dev/shop", .agent = "Codex"});
    const auto sshd = makePort({.command = "sshd", .port = 22, .cwd = "/home/dev/shop"});
    using F = PortFilter;
    struct Case {
        const char* label;
        ListeningPort port;
        std::optional<Health> health;
        std::vector<PortFilter> matching;
    } cases[] = {
        {"service not answering HTTP", service, Health::unknown(), {F::all, F::services}},
        {"service answering HTTP", service, Health::responding(200), {F::all, F::web}},
        {"container is never other", container, Health::unknown(), {F::all, F::services}},
        {"agent's dev server", agentRun, std::nullopt, {F::all, F::agents, F::web}},
        {"plain process", sshd, std::nullopt, {F::all, F::other}},
    };
    for (const auto& c : cases) {
        PortStoreTestAccess::set(store->health, {});
        if (c.health) PortStoreTestAccess::set(store->health, {{c.port.id(), *c.health}});
        std::vector<PortFilter> matching;
        for (auto filter : F::allCases())
            if (filter.matches(c.port, *store)) matching.push_back(filter);
        EXPECT_EQ(matching, c.matching) << c.label;
    }
}

} // namespace quaymark
