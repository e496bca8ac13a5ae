/*
 * Checks how stacks are judged running and shown. StackRules::runningCommands reduces listening
 * ports to the set of (args, folder) commands in use, and StacksModel::card compares a stack's
 * commands with that set to build per-row flags, a running count, the running line, the progress
 * ring, the start button and the folder line; commandCount and startHelp give the quick row's
 * texts.
 */
#include "async/manual_executor.h"
#include "store/stack_rules.h"
#include "ui/window/stacks/stacks_model.h"

#include <gtest/gtest.h>

namespace quaymark {

namespace {

using namespace std::chrono_literals;

// Every port gets pid 10 and command node; only arguments, folder and port number vary.
ListeningPort port(std::optional<std::string> args, std::optional<std::string> cwd, int64_t number = 3000) {
    ListeningPort p;
    p.pid = 10;
    p.port = number;
    p.command = "node";
    p.args = std::move(args);
    p.cwd = std::move(cwd);
    return p;
}

// Every stack is named shop, which startHelp echoes.
Stack stack(std::vector<Stack::Command> commands) {
    Stack s;
    s.name = "shop";
    s.commands = std::move(commands);
    return s;
}

TEST(StackCard, RunningCountsFollowExactArgsAndFolder) {
    const std::vector<ListeningPort> ports = {
        port("npm run dev", "/home/dev/shop", 3000),
        port("npm run dev", "/home/dev/shop", 3001), // one process on two ports
        port("php artisan serve", std::nullopt),
        port(std::nullopt, "/home/dev/shop"), // no arguments: never running
    };
    // 3000 and 3001 share args and folder, so together they yield one running command.
    const auto running = StackRules::runningCommands(ports);
    struct Case {
        Stack::Command command;
        bool running;
    };
    // Matching is exact on both fields: a case change, a trailing space or a trailing slash breaks
    // it, and a port without a folder matches only a command with an empty folder.
    const std::vector<Case> cases = {
        {{"npm run dev", "/home/dev/shop"}, true},
        {{"php artisan serve", ""}, true}, // no folder matches only the empty one
        {{"php artisan serve", "/"}, false},
        {{"NPM run dev", "/home/dev/shop"}, false},
        {{"npm run dev ", "/home/dev/shop"}, false},
        {{"npm run dev", "/home/dev/shop/"}, false},
        {{"", "/home/dev/shop"}, false},
    };
    for (const auto& c : cases) {
        const auto card = StacksModel::card(stack({c.command}), running, "/home/dev");
        EXPECT_EQ(card.rows.at(0).running, c.running) << c.command.args << " in " << c.command.cwd;
        // Each stack here has one command, so the card's running count is 1 or 0.
        EXPECT_EQ(card.running, c.running ? 1 : 0);
    }
}

TEST(StackCard, RunningLineRingAndStartButton) {
    const std::unordered_set<Stack::Command> running = {{"a", "/p"}, {"b", "/p"}};
    struct Case {
        std::vector<Stack::Command> commands;
        std::string line;
        double ring;
        std::string label;
        bool enabled;
    };
    // The ring is running over total, so 2 of 3 gives 2.0/3; the start button is disabled when
    // nothing is left to start, including a stack with no commands.
    const std::vector<Case> cases = {
        {{}, "0 of 0 running", 0.0, "Running", false},
        {{{"a", "/p"}, {"b", "/p"}, {"c", "/p"}}, "2 of 3 running", 2.0 / 3, "Start", true},
        {{{"c", "/p"}}, "0 of 1 running", 0.0, "Start", true},
        // Equal commands count once each.
        {{{"a", "/p"}, {"a", "/p"}}, "2 of 2 running", 1.0, "Running", false},
    };
    for (const auto& c : cases) {
        const auto card = StacksModel::card(stack(c.commands), running, "/home/dev");
        EXPECT_EQ(card.runningLine, c.line);
        EXPECT_DOUBLE_EQ(card.ring, c.ring) << c.line;
        EXPECT_EQ(card.startLabel, c.label) << c.line;
        EXPECT_EQ(card.startEnabled, c.enabled) << c.line;
    }
}

TEST(StackCard, FolderLineIsTheFirstCommandsFolderWithHomeAsTilde) {
    // No commands means no folder line; otherwise the first command's folder is used, with the
    // home prefix turned into a tilde.
    EXPECT_EQ(StacksModel::card(stack({}), {}, "/home/dev").folderLine, std::nullopt);
    EXPECT_EQ(StacksModel::card(stack({{"a", "/home/dev/shop"}, {"b", "/srv"}}), {}, "/home/dev").folderLine,
              "~/shop");
}

TEST(StackQuickRow, CommandCountAndStartHelp) {
    // Only a count of exactly one takes the singular.
    EXPECT_EQ(StacksModel::commandCount(0), "0 commands");
    EXPECT_EQ(StacksModel::commandCount(1), "1 command");
    EXPECT_EQ(StacksModel::commandCount(2), "2 commands");
    EXPECT_EQ(StacksModel::startHelp(stack({})), "Start shop");
}

} // namespace

} // namespace quaymark
