#include "cli/command_line.h"
#include "store/launch_notice.h"
#include "store/port_store_test_access.h"
#include "store/stack_rules.h"
#include "support/listener_process.h"
#include "support/patience.h"
#include "support/services_fixture.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <thread>

namespace quaymark {

using namespace std::chrono_literals;
using test::devPort;
using test::ServicesFixture;

namespace {

ListeningPort port(int32_t pid, int64_t number, std::optional<std::string> cwd,
                   std::optional<std::string> args) {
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

TEST(StackRules, StartedCommandsListenThroughWhatTheyStarted) {
    // 100 is the shell started for "npm run dev", alive; 300 a process of its own.
    const std::map<int32_t, StackRules::ProcessLink> tree = {
        {100, {1, 100}}, {101, {100, 100}}, {102, {101, 100}}, // the shell, npm's sh, node
        {103, {1, 100}},                                       // left behind by its parent
        {104, {1, 104}},                                       // its own session, reparented
        {300, {1, 300}}, {301, {300, 300}},
    };
    const auto links = [&](int32_t pid) -> std::optional<StackRules::ProcessLink> {
        if (auto it = tree.find(pid); it != tree.end()) return it->second;
        return std::nullopt;
    };
    const Stack::Command dev{"npm run dev", "/Users/dev/shop"};
    const std::vector<StackRules::StartedCommand> started = {{dev, 100}};
    const struct {
        int32_t pid;
        bool running;
    } cases[] = {
        {100, true},                // the shell became the interpreter, found by its full path
        {102, true},                // a grandchild with arguments of its own
        {103, true},                // still in the shell's session
        {104, false},               // a daemon that left the session and its parent
        {301, false}, {999, false}, // another process tree; a process that is gone
    };
    for (const auto& c : cases) {
        const auto running =
            StackRules::listeningStartedCommands({port(c.pid, 3000, std::nullopt, "node")}, started, links);
        EXPECT_EQ(running.count(dev) > 0, c.running) << c.pid;
    }
    EXPECT_TRUE(
        StackRules::listeningStartedCommands({port(102, 3000, std::nullopt, "node")}, {}, links).empty());
}

TEST(StackRules, NameIsTrimmedOrTheFirstFolder) {
    const Commands inPublic = {{"npm run dev", "/Users/dev/shop/public"}, {"x", "/Users/dev/api"}};
    const struct {
        std::string name;
        Commands commands;
        std::string expected;
    } cases[] = {
        {"  Shop\t", inPublic, "Shop"},
        {" \t ", inPublic, "public"}, // the plain last component, no web-root rule
        {"", {{"x", "/"}}, "/"},
        {"", {{"x", "/Users/dev/api/"}}, "api"},
        {"\nShop", inPublic, "\nShop"}, // line breaks are kept
    };
    for (const auto& c : cases)
        EXPECT_EQ(StackRules::stackName(c.name, c.commands), c.expected) << c.name;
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
        {ports[4], shopCommands}, // the clicked port need not have arguments itself
        {port(8, 1, std::nullopt, "x"), {}},
        {ports[5], {}}, // a generic folder
        {service, {}},
        {ports[6], {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StackRules::folderCommands(c.port, ports), c.expected) << c.port.id().text();
}

TEST(LaunchNotice, FollowsTheDiagnosis) {
    using Failure = ProcessArguments::LaunchFailure;
    const std::string args = "npm run dev", cwd = "/Users/dev/shop";
    ListeningPort api = devPort(4242, 3000, "node", "/Users/dev/api");
    ListeningPort bare = devPort(4242, 3000);
    bare.cwd.reset();
    NotificationPayload payload;
    payload.port = 3000;
    payload.args = args;
    payload.cwd = cwd;
    const std::string title = "Port conflict in shop";
    const struct {
        Failure failure;
        std::vector<ListeningPort> ports;
        LaunchNotice expected;
    } cases[] = {
        {Failure::failed("Error: boom"),
         {},
         {"shop: command failed", "Error: boom", std::nullopt, std::nullopt}},
        {Failure::failed(""), {}, {"shop: command failed", args, std::nullopt, std::nullopt}},
        {Failure::portConflict(3000),
         {devPort(1, 80), api, bare},
         {title, "Port 3000 is already in use by node (api).", "portConflict", payload}},
        {Failure::portConflict(3000),
         {bare},
         {title, "Port 3000 is already in use by node (PID 4242).", "portConflict", payload}},
        {Failure::portConflict(3000),
         {devPort(1, 3001)},
         {title, "Port 3000 is already in use.", std::nullopt, payload}},
        {Failure::portConflict(std::nullopt),
         {api},
         {title, "npm run dev couldn't start: address already in use.", std::nullopt, std::nullopt}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(launchFailureNotice(c.failure, args, cwd, c.ports), c.expected) << c.expected.body;
}

namespace {

struct Stacks : ::testing::Test, ServicesFixture {
    Stacks() : ServicesFixture(test::kLaunchingServices) { makeStore(); }
    ~Stacks() override { waitForLaunched(); }

    // Starts the stack and lets its pause run out; the scans it caused.
    int startAndSettle(Stack stack) {
        const int before = scans;
        spawn(executor, store->startStack(std::move(stack)));
        executor.settle();
        EXPECT_EQ(scans, before) << "no rescan before the pause";
        executor.advance(1500ms);
        executor.settle();
        return scans - before;
    }
};

} // namespace

TEST_F(Stacks, StartSkipsWhatRunsAndRescansAfterThePause) {
    const std::string shop = folder("shop");
    ListeningPort running = devPort(10, 3000, "node", shop);
    running.args = "npm run dev";
    scan({running});

    Stack stack;
    stack.commands = {{"npm run dev", shop}, {"npm run  dev", shop}, {"vite", shop}, {"vite", shop}};
    EXPECT_EQ(startAndSettle(stack), 1);
    waitForLaunched();
    const std::vector<std::vector<std::string>> expected = {
        {"-ilc", "exec npm run  dev"}, {"-ilc", "exec vite"}, {"-ilc", "exec vite"}};
    // The shells run at the same time, so the order they record in is theirs, not ours.
    auto runs = shellRuns();
    std::sort(runs.begin(), runs.end());
    EXPECT_EQ(runs, expected);
    EXPECT_EQ(notifier.authorizationRequests, 3);

    // Everything runs already: nothing starts, and the pause and the rescan still happen.
    stack.commands = {{"npm run dev", shop}};
    EXPECT_EQ(startAndSettle(stack), 1);
    EXPECT_EQ(shellRuns().size(), 3u);
}

TEST_F(Stacks, ACommandRunsWhileWhatItStartedListens) {
    // The login shell of "web" runs the interpreter by its full path; that of "worker" leaves a
    // child holding the port. Neither listens with the stack's command line.
    const std::string listener = QUAYMARK_OUT_DIR "/test_listener";
    shell = tools.add("zsh", "l='" QUAYMARK_OUT_DIR "/test_listener'\n"
                             "case \"$2\" in\n"
                             "'exec web') exec \"$l\" --label=web 127.0.0.1:0 ;;\n"
                             "'exec worker') \"$l\" --label=worker 127.0.0.1:0 & wait ;;\n"
                             "esac");
    realScans = true;
    makeStore();
    const std::string shop = folder("shop");
    // Not started by the store: its folder is the same, its command line is no stack command.
    test::ListenerProcess other({"--label=other", "127.0.0.1:0"}, shop);
    const Stack::Command web{"web", shop}, worker{"worker", shop}, db{"db", shop};
    Stack stack;
    stack.commands = {web, worker, db};
    // The shells record their runs as they start, which may be after the store's call returned.
    const auto shellRunsReach = [&](size_t count) {
        test::eventually([&] { return shellRuns().size() >= count; });
        return shellRuns().size();
    };
    startAndSettle(stack);
    ASSERT_EQ(shellRunsReach(3), 3u);

    const auto inShop = [&] {
        std::vector<ListeningPort> found;
        for (const auto& p : store->ports.get())
            if (p.cwd == shop) found.push_back(p);
        return found;
    };
    test::eventually([&] {
        spawn(executor, store->refresh());
        executor.settle();
        return inShop().size() >= 3;
    });
    ASSERT_EQ(inShop().size(), 3u);
    for (const auto& p : inShop())
        EXPECT_TRUE(p.args && p.args->starts_with(listener)) << p.args.value_or("");

    const auto running = store->runningCommands();
    EXPECT_TRUE(running.count(web));
    EXPECT_TRUE(running.count(worker));
    EXPECT_FALSE(running.count(db));
    // Start skips them by the same rule.
    startAndSettle(stack);
    EXPECT_EQ(shellRunsReach(4), 4u);
    EXPECT_EQ(shellRuns().back(), (std::vector<std::string>{"-ilc", "exec db"}));

    for (const auto& p : PortStoreTestAccess::launched(*store))
        if (p.isRunning()) ::kill(-p.pid(), SIGKILL); // each started shell leads a group of its own
}

TEST_F(Stacks, StartFailureIsReportedAndASuccessClearsIt) {
    const std::string shop = folder("shop");
    const std::string gone = (home->path() / "gone").string();
    store->startCommand("npm run dev", gone);
    ASSERT_TRUE(store->error.get());
    EXPECT_TRUE(store->error.get()->starts_with("Couldn't start npm run dev: ")) << *store->error.get();
    EXPECT_TRUE(PortStoreTestAccess::launched(*store).empty());

    EXPECT_TRUE(store->startCommand("npm run dev", shop));
    EXPECT_FALSE(store->error.get());
    EXPECT_EQ(PortStoreTestAccess::launched(*store).size(), 1u);
    waitForLaunched();
    // Ended commands leave the list at the next start.
    EXPECT_TRUE(store->startCommand("vite", shop));
    EXPECT_EQ(PortStoreTestAccess::launched(*store).size(), 1u);
}

TEST_F(Stacks, FailedCommandIsNotifiedOnceWithItsDiagnosis) {
    shell.reset(); // the real login shell
    makeStore();
    const std::string shop = folder("shop");
    ListeningPort holder = devPort(4242, 3000, "node", "/Users/dev/api");
    scan({holder});

    const struct {
        std::string command;
        std::string title;
        std::string body;
        std::optional<std::string> category;
    } cases[] = {
        {"echo starting; echo 'Error: boom' >&2; exit 1", "shop: command failed", "Error: boom",
         std::nullopt},
        {"echo 'Error: listen EADDRINUSE: address already in use :::3000'; exit 1", "Port conflict in shop",
         "Port 3000 is already in use by node (api).", "portConflict"},
        {"exit 0", "", "", std::nullopt},
        {"kill -TERM $$", "", "", std::nullopt},
    };
    for (const auto& c : cases) {
        notifier.posts.clear();
        ASSERT_TRUE(store->startCommand("sh -c \"" + c.command + "\"", shop)) << *store->error.get();
        waitForLaunched();
        executor.runReady();
        if (c.title.empty()) {
            EXPECT_TRUE(notifier.posts.empty()) << c.command;
            continue;
        }
        ASSERT_EQ(notifier.posts.size(), 1u) << c.command;
        const auto& content = notifier.posts[0].content;
        EXPECT_EQ(content.title, c.title);
        EXPECT_EQ(content.body, c.body);
        EXPECT_EQ(content.categoryIdentifier, c.category);
        if (c.category) {
            NotificationPayload payload(content.userInfo);
            EXPECT_EQ(payload.port, 3000);
            EXPECT_EQ(payload.cwd, shop);
            EXPECT_EQ(payload.args, "sh -c \"" + c.command + "\"");
        }
    }
}

// A stack's server stopped by the user ends its command with a failure status: a shell reports
// 128 + the signal, a wrapper such as npm fails once its child died by one. Neither is a failure of
// the command; one that fails on its own is still said, also after stops of other commands.
TEST_F(Stacks, StoppedServerIsNoFailure) {
    shell.reset(); // the real login shell
    realScans = true;
    makeStore();
    const std::string project = folder("stackproj");
    enum class Stop { byStore, byCommandLine, bySignal, none };
    const struct {
        const char* name;
        std::string script; // run by sh, after a listener that ends only when stopped (unless none)
        Stop stop;
        bool posts;
    } cases[] = {
        {"the store stops a wrapper's server", " || exit 1", Stop::byStore, false},
        {"berthctl kill stops a wrapper's server", " || exit 1", Stop::byCommandLine, false},
        {"a signal from outside ends a shell's server", "; exit $?", Stop::bySignal, false},
        {"a command that fails on its own", "echo \"Error: boom\"; exit 1", Stop::none, true},
    };
    for (const auto& c : cases) {
        notifier.posts.clear();
        const int number = test::freeLoopbackPort();
        const std::string listener =
            QUAYMARK_OUT_DIR "/test_listener --label=stack 127.0.0.1:" + std::to_string(number);
        const std::string command =
            "sh -c '" + (c.stop == Stop::none ? std::string() : listener) + c.script + "'";
        ASSERT_TRUE(store->startCommand(command, project)) << store->error.get().value_or("");
        std::optional<ListeningPort> server;
        if (c.stop != Stop::none)
            test::eventually([&] {
                spawn(executor, store->refresh());
                executor.settle();
                for (const auto& p : store->ports.get())
                    if (p.port == number) server = p;
                return server.has_value();
            });
        switch (c.stop) {
        case Stop::byStore:
            ASSERT_TRUE(server) << c.name;
            run(store->stop(*server));
            EXPECT_FALSE(store->error.get()) << *store->error.get();
            break;
        case Stop::byCommandLine:
            ASSERT_TRUE(server) << c.name;
            EXPECT_EQ(killPort(number), 0) << c.name;
            break;
        case Stop::bySignal:
            ASSERT_TRUE(server) << c.name;
            ::kill(server->pid, SIGTERM);
            break;
        case Stop::none:
            break;
        }
        waitForLaunched();
        executor.runReady();
        if (!c.posts) {
            EXPECT_TRUE(notifier.posts.empty()) << c.name << ": " << notifier.posts[0].content.title << " — "
                                                << notifier.posts[0].content.body;
            continue;
        }
        ASSERT_EQ(notifier.posts.size(), 1u) << c.name;
        EXPECT_EQ(notifier.posts[0].content.title, "stackproj: command failed");
        EXPECT_EQ(notifier.posts[0].content.body, "Error: boom");
    }
}

// A server that wrote a title over its arguments is saved with the command that started it, or
// not at all: a title saved as a command would never start it.
TEST_F(Stacks, StackFromFolderSavesWhatStartsARetitledServer) {
    const std::string blog = "/Users/dev/blog-next";
    const ListeningPort next = port(1, 3000, blog, "next-server (v16.5.1)");
    restartCommands[1] = {RestartCommand::Source::ancestor, 9, {"npm", "run", "dev"}, std::nullopt};
    restartCommands[2] = {RestartCommand::Source::rewritten, 2, {}, std::nullopt};
    scan({next, port(2, 8080, blog, "webpack"), port(3, 4000, blog, "node api.js")});

    store->stackFromFolder(next);
    ASSERT_EQ(store->stacks.get().size(), 1u);
    EXPECT_EQ(store->stacks.get()[0].name, "blog-next");
    EXPECT_EQ(store->stacks.get()[0].commands, (Commands{{"npm run dev", blog}, {"node api.js", blog}}));
}

// A folder whose servers cannot be saved says why, as a refused restart does, and saves nothing.
TEST_F(Stacks, StackFromFolderThatCannotSaveSaysWhy) {
    const std::string app = "/Users/dev/app";
    const ListeningPort puma = port(1, 3000, app, "puma 6.4.2 (tcp://0.0.0.0:3000) [app]");
    const ListeningPort gone = port(2, 4000, "/Users/dev/api", "devserver");
    restartCommands[1] = {RestartCommand::Source::rewritten, 1, {}, std::nullopt};
    restartCommands[2] = {RestartCommand::Source::gone, 2, {"/Users/dev/api/bin/devserver"}, std::nullopt};
    scan({puma, gone});

    store->stackFromFolder(puma);
    EXPECT_TRUE(store->stacks.get().empty());
    EXPECT_EQ(store->error.get(),
              "Can't save app as a stack: its command line was rewritten by the process.");
    store->stackFromFolder(gone);
    EXPECT_TRUE(store->stacks.get().empty());
    EXPECT_EQ(store->error.get(),
              "Can't save api as a stack: its program /Users/dev/api/bin/devserver no longer exists.");
}

TEST_F(Stacks, ExitAfterTheStoreIsGoneDoesNothing) {
    ASSERT_TRUE(store->startCommand("false", folder("shop")));
    auto started = PortStoreTestAccess::launched(*store);
    store.reset();
    for (const auto& p : started)
        p.waitUntilExit();
    executor.runReady();
    EXPECT_TRUE(notifier.posts.empty());
}

TEST_F(Stacks, AddReplaceDeleteAndPersist) {
    store->addStack("  ", {{"npm run dev", "/Users/dev/shop/public"}});
    store->addStack("api", {{"go run .", "/Users/dev/api"}});
    ASSERT_EQ(store->stacks.get().size(), 2u);
    EXPECT_EQ(store->stacks.get()[0].name, "public");
    const UUID publicId = store->stacks.get()[0].id;

    // Same name: the commands change, the id and the place stay.
    store->addStack("public", {{"bin/dev", "/Users/dev/shop"}});
    ASSERT_EQ(store->stacks.get().size(), 2u);
    EXPECT_EQ(store->stacks.get()[0].id, publicId);
    EXPECT_EQ(store->stacks.get()[0].commands, (std::vector<Stack::Command>{{"bin/dev", "/Users/dev/shop"}}));

    // An empty command list, or an unknown id, changes and saves nothing.
    const auto stored = defaults.object("stacks");
    store->addStack("empty", {});
    store->deleteStack(UUID::random());
    EXPECT_EQ(store->stacks.get().size(), 2u);
    EXPECT_EQ(defaults.object("stacks"), stored);
    EXPECT_EQ(PortStore::loadStacks(defaults), store->stacks.get());
    store->deleteStack(publicId);
    ASSERT_EQ(store->stacks.get().size(), 1u);
    EXPECT_EQ(store->stacks.get()[0].name, "api");

    auto reloaded = makeStore();
    EXPECT_EQ(reloaded->stacks.get().size(), 1u);
    EXPECT_EQ(reloaded->stacks.get()[0].name, "api");
}

TEST_F(Stacks, StackFromFolderNamesItAfterTheProject) {
    const std::string web = "/Users/dev/shop/public";
    ListeningPort server = devPort(1, 8000, "php", web);
    server.args = "php artisan serve";
    ListeningPort vite = devPort(2, 5173, "node", web);
    vite.args = "npm run dev";
    ListeningPort bare = devPort(3, 9000, "php", "/Users/dev/bare");
    scan({server, vite, bare});

    store->stackFromFolder(server);
    store->stackFromFolder(bare); // no recorded arguments there
    ASSERT_EQ(store->stacks.get().size(), 1u);
    EXPECT_EQ(store->stacks.get()[0].name, "shop");
    EXPECT_EQ(store->stacks.get()[0].commands,
              (std::vector<Stack::Command>{{"php artisan serve", web}, {"npm run dev", web}}));

    scan({server});
    store->stackFromFolder(server);
    ASSERT_EQ(store->stacks.get().size(), 1u);
    EXPECT_EQ(store->stacks.get()[0].commands.size(), 1u);
    EXPECT_EQ(PortStore::loadStacks(defaults), store->stacks.get());
}

} // namespace quaymark
