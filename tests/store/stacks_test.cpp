#include "store/stack_rules.h"

#include <gtest/gtest.h>

namespace quaymark {

namespace {

ListeningPort port(int32_t pid, int64_t number, std::optional<std::string> cwd, std::optional<std::string> args) {
    ListeningPort p;
    p.pid = pid;
    p.command = "node";
    p.port = number;
    p.cwd = std::move(cwd);
    p.args = std::move(args);
    return p;
}

using Commands = std::vector<Stack::Command>;

} // namespace

TEST(StackRules, RunningCommandsMatchArgsAndFolderExactly) {
    const std::vector<ListeningPort> ports = {
        port(1, 3000, "/Users/dev/shop", "npm run dev"),
        port(2, 3001, std::nullopt, "php artisan serve"),
        port(3, 3002, "/Users/dev/api", std::nullopt),
    };
    const auto running = StackRules::runningCommands(ports);
    EXPECT_EQ(running.size(), 2u);
    EXPECT_TRUE(running.count({"npm run dev", "/Users/dev/shop"}));
    EXPECT_FALSE(running.count({"npm run  dev", "/Users/dev/shop"}));
    EXPECT_FALSE(running.count({"npm run dev", "/Users/dev/shop/"}));
    // A port without a known folder matches only a command with an empty folder.
    EXPECT_TRUE(running.count({"php artisan serve", ""}));
    EXPECT_FALSE(running.count({"php artisan serve", "/Users/dev/api"}));
}

TEST(StackRules, NameIsTrimmedOrTheFirstFolder) {
    const Commands inPublic = {{"npm run dev", "/Users/dev/shop/public"}, {"x", "/Users/dev/api"}};
    const struct {
        std::string name;
        Commands commands;
        std::string expected;
    } cases[] = {
        {"  Shop\t", inPublic, "Shop"},
        {" \t ", inPublic, "public"},  // the plain last component, no web-root rule
        {"", {{"x", "/"}}, "/"},
        {"", {{"x", "/Users/dev/api/"}}, "api"},
        {"\nShop", inPublic, "\nShop"},  // line breaks are kept
    };
    for (const auto& c : cases) EXPECT_EQ(StackRules::stackName(c.name, c.commands), c.expected) << c.name;
}

TEST(StackRules, AddOrReplaceKeepsIdAndPlace) {
    std::vector<Stack> stacks(2);
    stacks[0].name = "shop";
    stacks[1].name = "api";
    const auto firstId = stacks[0].id;
    StackRules::addOrReplace(stacks, "shop", {{"npm run dev", "/s"}});
    ASSERT_EQ(stacks.size(), 2u);
    EXPECT_EQ(stacks[0].id, firstId);
    EXPECT_EQ(stacks[0].commands, (Commands{{"npm run dev", "/s"}}));

    StackRules::addOrReplace(stacks, "web", {{"bin/dev", "/w"}});
    ASSERT_EQ(stacks.size(), 3u);
    EXPECT_EQ(stacks[2].name, "web");
    EXPECT_NE(stacks[2].id, firstId);
}

TEST(StackRules, FolderCommands) {
    const std::string shop = "/Users/dev/shop";
    ListeningPort service = port(9, 6379, shop, "redis-server");
    service.service = "homebrew.mxcl.redis";
    const std::vector<ListeningPort> ports = {
        port(1, 3000, shop, "npm run dev"),
        port(2, 3001, shop, "npm run dev"),
        port(3, 5173, shop, "vite"),
        port(4, 8000, shop + "/", "php artisan serve"),
        port(5, 9000, shop, std::nullopt),
        port(6, 4000, "/opt/homebrew/bin", "x"),
        port(7, 4001, "/Users/dev/empty", std::nullopt),
    };
    const Commands shopCommands = {{"npm run dev", shop}, {"vite", shop}};
    const struct {
        ListeningPort port;
        Commands expected;
    } cases[] = {
        {ports[0], shopCommands},
        {ports[4], shopCommands},  // the clicked port need not have arguments itself
        {port(8, 1, std::nullopt, "x"), {}},
        {ports[5], {}},  // a generic folder
        {service, {}},
        {ports[6], {}},
    };
    for (const auto& c : cases) EXPECT_EQ(StackRules::folderCommands(c.port, ports), c.expected) << c.port.id();
}

} // namespace quaymark
