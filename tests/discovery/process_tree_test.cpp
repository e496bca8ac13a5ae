/*
 * Tests the pass that links each listening port to the app bundle hosting it and to a coding agent
 * running above it. parseProcessTree turns ps-style "pid parent command" text into a map from pid
 * to parent and path. ancestry and descendants walk that map up and down within fixed bounds.
 * agentName classifies one process from its path and optional command line, and applyProcessTree
 * combines these to set hostApp and agent on each ListeningPort. The fixture tests run the whole
 * annotateHostAppsAndAgents pass against a fake ps with /proc hidden, and the last test scans a
 * real listener.
 */
#include "discovery/port_scanner.h"
#include "discovery/process_tree.h"
#include "os/proc_root.h"
#include "os/tool_paths.h"
#include "support/fake_tool.h"
#include "support/listener_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace quaymark::PortScanner {

namespace {

// Builds a minimal ListeningPort for the tree tests, which key on pid and command. The port is
// fixed at 3000 and the command defaults to "node".
ListeningPort record(int32_t pid, std::string command = "node") {
    ListeningPort p;
    p.pid = pid;
    p.command = std::move(command);
    p.port = 3000;
    return p;
}

// A bundle executable path: its host is the path cut after the first ".app" component,
// "/Applications/Utilities/Terminal.app", as the later tests expect.
const std::string terminal = "/Applications/Utilities/Terminal.app/Contents/MacOS/Terminal";

} // namespace

// Traced from the expectation: spaces or tabs before the pid and the parent are skipped, and the
// path is the rest of the line, keeping inner spaces, tabs and a trailing carriage return. Some
// lines are dropped: those with no command after the parent (800, 801), a non-numeric pid (x10) or
// a pid too large for int32_t. A "+1" parent is accepted. A pid seen twice (700) keeps its last
// line.
TEST(ParseProcessTree, ReadsPidParentAndTheWholeCommandColumn) {
    const auto tree =
        parseProcessTree("    1     0 init\n"
                         "  501     1 /Applications/Web Browser.app/Contents/MacOS/Web Browser\n"
                         "\n"
                         "\t600\t501\t/bin/zsh\r\n"
                         "  700   600  two  spaces\n"
                         "  800   600\n"
                         "  801   600 \n"
                         "  x10   600 bad\n"
                         "  900   +1 plus\n"
                         "99999999999 1 overflow\n"
                         "  700   600 again\n"
                         "  902   1 tab\there");
    const ProcessTree expected{
        {1, {0, "init"}},           {501, {1, "/Applications/Web Browser.app/Contents/MacOS/Web Browser"}},
        {600, {501, "/bin/zsh\r"}}, {700, {600, "again"}},
        {900, {1, "plus"}},         {902, {1, "tab\there"}},
    };
    EXPECT_EQ(tree, expected);
    // Only one whitespace character after the parent is consumed, so the second of two spaces
    // stays at the start of the path.
    EXPECT_EQ(parseProcessTree("  700   600  two  spaces").at(700).path, " two  spaces");
    // Empty input yields an empty tree rather than an error.
    EXPECT_TRUE(parseProcessTree("").empty());
}

// ancestry lists the pid and then each parent found in the tree: 700 climbs to 600 and 501, and
// stops because 501's parent 1 has no entry. An orphan whose parent is missing yields only itself.
// Pids 1, 0 and negative, and pids absent from the tree, yield nothing. The 10/11 cycle shows the
// walk is cut at 64 entries instead of looping.
TEST(Ancestry, WalksUpBelowPidOneAndStopsAtTheCap) {
    const ProcessTree tree{
        {501, {1, terminal}},   {600, {501, "/bin/zsh"}}, {700, {600, "/usr/local/bin/node"}},
        {800, {999, "orphan"}}, {10, {11, "a"}},          {11, {10, "b"}}};
    EXPECT_EQ(ancestry(700, tree), (std::vector<int32_t>{700, 600, 501}));
    EXPECT_EQ(ancestry(800, tree), (std::vector<int32_t>{800}));
    EXPECT_TRUE(ancestry(1, tree).empty());
    EXPECT_TRUE(ancestry(0, tree).empty());
    EXPECT_TRUE(ancestry(-5, tree).empty());
    EXPECT_TRUE(ancestry(4242, tree).empty());
    EXPECT_EQ(ancestry(10, tree).size(), 64u);

    // A straight chain 199→198→…→2 checks the cap: 64 entries starting at 199 end at 199 - 63 =
    // 136.
    ProcessTree chain;
    for (int32_t pid = 2; pid < 200; ++pid)
        chain[pid] = {pid - 1, "p"};
    const auto walked = ancestry(199, chain);
    ASSERT_EQ(walked.size(), 64u);
    EXPECT_EQ(walked.front(), 199);
    EXPECT_EQ(walked.back(), 136);
}

// descendants lists everything below a pid with each parent before its children. 600 comes first,
// then 700 and 701 in either order (hence the sort of positions 1 and 2), then 800 under 700. 900
// shares the root's parent but is not below 501. A leaf gives nothing, and in the 10/11 cycle the
// walk stops after 11 instead of revisiting 10.
TEST(Descendants, ParentsBeforeTheirChildrenAndLoopsEnd) {
    const ProcessTree tree{{501, {1, terminal}}, {600, {501, "/bin/sh"}}, {700, {600, "node"}},
                           {701, {600, "node"}}, {800, {700, "esbuild"}}, {900, {1, "other"}},
                           {10, {11, "a"}},      {11, {10, "b"}}};
    auto below = descendants(501, tree);
    ASSERT_EQ(below.size(), 4u);
    EXPECT_EQ(below[0], 600);
    std::sort(below.begin() + 1, below.begin() + 3);
    EXPECT_EQ(below, (std::vector<int32_t>{600, 700, 701, 800}));
    EXPECT_TRUE(descendants(800, tree).empty());
    EXPECT_EQ(descendants(10, tree), std::vector<int32_t>{11});
}

// Each row is a process path, its optional command line and the expected agent. The rows show
// several rules. Names are compared without case, and the whole last path component must match, so
// "claude-helper" fails. A script-runner path with no command line, or one running a plain script,
// gives nothing. A shell running an agent script is not counted. The agent is found past one
// option (third row) but not past two (fourth row). With two agent scripts on one line, the
// earlier one wins.
TEST(AgentName, FollowsTheInterpreterAndNameRules) {
    const struct {
        std::string path;
        std::optional<std::string> args;
        std::optional<std::string> expected;
    } cases[] = {
        {"/usr/local/bin/node", "node /opt/tools/claude-code/cli.js", "Claude Code"},
        {"/usr/local/bin/node", "node /opt/tools/@openai/codex/cli.js", "Codex"},
        {"/usr/local/bin/node", "/usr/bin/node --flag /OPT/Claude-Code/cli.js", "Claude Code"},
        {"/usr/local/bin/node", "node --a --b /opt/claude-code/cli.js", std::nullopt},
        {"/usr/local/bin/node", "node /usr/local/bin/codex", "Codex"},
        {"bun", "bun x/claude", "Claude Code"},
        {"/opt/Deno/", "deno run /x/@openai/codex/main.ts", "Codex"},
        {"/usr/local/bin/node", std::nullopt, std::nullopt},
        {"/usr/local/bin/node", "node server.js", std::nullopt},
        {"/usr/local/bin/claude", std::nullopt, "Claude Code"},
        {"/usr/local/bin/Codex", std::nullopt, "Codex"},
        {"CLAUDE", std::nullopt, "Claude Code"},
        {"/bin/zsh", "zsh /opt/claude-code/cli.js", std::nullopt},
        {"/usr/bin/claude-helper", std::nullopt, std::nullopt},
        {"node", "node /a/claude-code/x /b/@openai/codex/y", "Claude Code"},
        {"", std::nullopt, std::nullopt},
    };
    // The failure message prints the path and the command line, with "-" when there is none.
    for (const auto& c : cases)
        EXPECT_EQ(agentName(c.path, c.args), c.expected) << c.path << " | " << c.args.value_or("-");
}

// The host is taken from the nearest ancestor whose path holds a bundle; the port's own process
// does not count. The agent is taken from the nearest process that names one. 722's ancestry is
// 722, 721, 720, 501: 721 gives the agent before 720 is reached, and 501 gives the host.
TEST(ApplyProcessTree, FindsTheNearestHostAndAgent) {
    const ProcessTree tree{
        {501, {1, terminal}},
        {600, {501, "/bin/zsh"}},
        {700, {600, "/usr/local/bin/node"}},
        {710, {1, "/Applications/Outer.app/Contents/Helpers/Inner.app/Contents/MacOS/Inner"}},
        {711, {710, "/Applications/Own.app/Contents/MacOS/Own"}},
        {720, {501, "/usr/local/bin/codex"}},
        {721, {720, "/usr/local/bin/node"}},
        {722, {721, "/usr/local/bin/node"}},
        {730, {1, "/Applications/Quaymark.app/Contents/MacOS/Quaymark"}},
        {731, {730, "/bin/zsh"}},
        {732, {731, "/usr/bin/ruby"}},
    };
    // Command lines are given only for 721 and 722. 721's names an agent script, and 722's names a
    // plain script, so 722 itself has no agent.
    const std::unordered_map<int32_t, std::string> commandLines{{721, "node /opt/claude-code/cli.js"},
                                                                {722, "node server.js"}};
    std::vector<ListeningPort> ports{record(700), record(711), record(722), record(732), record(4242)};
    // Stale values set before the pass show that it overwrites both fields rather than leaving
    // earlier results in place.
    ports[4].agent = "stale";
    ports[4].hostApp = "/stale.app";

    // The last argument is this app's own bundle path. Port 732's nearest bundle matches it, so
    // that port gets no host.
    applyProcessTree(ports, tree, commandLines, "/Applications/Quaymark.app");
    // 700's host comes from 501's path, cut just after its ".app" component.
    EXPECT_EQ(ports[0].hostApp, "/Applications/Utilities/Terminal.app");
    EXPECT_EQ(ports[0].agent, std::nullopt);
    // Its own bundle does not count; the parent's first ".app/" does.
    EXPECT_EQ(ports[1].hostApp, "/Applications/Outer.app");
    // Two agents: the nearer one wins, and an agent is never the host.
    EXPECT_EQ(ports[2].agent, "Claude Code");
    EXPECT_EQ(ports[2].hostApp, "/Applications/Utilities/Terminal.app");
    // Started by this app: its nearest bundle is this app's own.
    EXPECT_EQ(ports[3].hostApp, std::nullopt);
    // A process absent from the tree gets nothing.
    EXPECT_EQ(ports[4].agent, std::nullopt);
    EXPECT_EQ(ports[4].hostApp, std::nullopt);
}

// Agent 600 sits above all three ports, so all three get it. The port with a service label and the
// port whose command is the container-engine backend get no host. The third port has the same pid
// 700 but no service, and still gets the terminal host. The host decision therefore follows each
// port record, not only its pid.
TEST(ApplyProcessTree, ServicesAndContainerEnginesGetAnAgentButNoHost) {
    const ProcessTree tree{{501, {1, terminal}},
                           {600, {501, "/usr/local/bin/claude"}},
                           {700, {600, "/usr/local/bin/postgres"}},
                           {800, {600, "/usr/local/bin/com.docker.backend"}}};
    std::vector<ListeningPort> ports{record(700, "postgres"), record(800, "com.docker.backend"),
                                     record(700, "postgres")};
    ports[0].service = "homebrew.mxcl.postgresql";
    // The command-line map is empty and the own-bundle path is unrelated, so the agent here comes
    // from 600's path alone.
    applyProcessTree(ports, tree, {}, "/x");
    for (const auto& p : ports)
        EXPECT_EQ(p.agent, "Claude Code");
    EXPECT_EQ(ports[0].hostApp, std::nullopt);
    EXPECT_EQ(ports[1].hostApp, std::nullopt);
    EXPECT_EQ(ports[2].hostApp, "/Applications/Utilities/Terminal.app");
}

// Walks each port's ancestry and collects each script-interpreter process once, in first-seen
// order. 300's ancestry gives 200 (BUN, matched without case) and then 100. 400 adds itself, and
// 100 is not repeated. 500's zsh and the unknown pid 9 add nothing. The php process at 300 is not
// collected.
TEST(ScriptInterpreterPIDs, CollectsInterpretersOfAllAncestriesOnce) {
    const ProcessTree tree{{100, {1, "/usr/bin/node"}},
                           {200, {100, "/usr/bin/BUN"}},
                           {300, {200, "php"}},
                           {400, {100, "deno"}},
                           {500, {1, "zsh"}}};
    EXPECT_EQ(scriptInterpreterPIDs({record(300), record(400), record(500), record(9)}, tree),
              (std::vector<int32_t>{200, 100, 400}));
}

// SetUp saves the tool paths and TearDown restores them, so a test can point ps at a fake script
// through usePs without affecting later tests.
class ProcessTreePass : public ::testing::Test {
  protected:
    void SetUp() override { saved_ = toolPaths(); }
    void TearDown() override { setToolPaths(saved_); }
    // Copies the saved paths and swaps in only a fake ps. A second call replaces the earlier fake.
    void usePs(const std::string& body) {
        ToolPaths paths = saved_;
        paths.ps = {tools.add("ps", body)};
        setToolPaths(paths);
    }
    // Declared before noProc because noProc's initializer uses tools.dir(), and members are
    // constructed in declaration order.
    test::FakeTools tools;
    // No /proc, so the pass asks the fake ps.
    ScopedProcRoot noProc{(tools.dir() / "no-proc").string()};

  private:
    ToolPaths saved_;
};

// The fake ps answers the tree query (-axww) with five processes, and the command-line query (-ww)
// with long rows for 600 and 650. 700's ancestry 700, 650, 600, 501 holds node at 650 and 600;
// sshd's ancestry holds none. So the second call asks for "650,600", nearest first. 600's line
// names an agent script, so the python3 port gets the agent. The path at 501 has no ".app", so
// there is no host.
TEST_F(ProcessTreePass, ReadsTheTreeAndOnlyTheInterpretersCommandLines) {
    usePs(R"(case "$1" in
  -axww) printf '  501     1 /usr/bin/alacritty\n  600   501 node\n  650   600 node\n  700   650 python3\n  800     1 sshd\n' ;;
  -ww) printf '  600   501  01:00  0.0  1000 node /home/u/.npm/claude-code/cli.js\n  650   600  01:00  0.0  1000 node ./dev.js\n' ;;
esac)");
    std::vector<ListeningPort> ports{record(700, "python3"), record(800, "sshd")};
    annotateHostAppsAndAgents(ports);
    EXPECT_EQ(ports[0].agent, "Claude Code");
    EXPECT_EQ(ports[1].agent, std::nullopt);
    EXPECT_EQ(ports[0].hostApp, std::nullopt);

    const auto calls = tools.calls("ps");
    ASSERT_EQ(calls.size(), 2u);
    // The "=" after each ps field name drops its header, leaving the bare "pid parent command"
    // rows that parseProcessTree reads.
    EXPECT_EQ(calls[0], (std::vector<std::string>{"-axww", "-o", "pid=,ppid=,comm="}));
    ASSERT_EQ(calls[1].size(), 5u);
    EXPECT_EQ(calls[1][4], "650,600");
}

// An agent named directly by its path, with no interpreter in its ancestry, needs only the one
// tree query. When ps fails, no tree is read, and the previous agent and the stale host are both
// cleared.
TEST_F(ProcessTreePass, WithoutInterpretersOrTreeNoFurtherRunAndNothingSet) {
    usePs(R"(case "$1" in -axww) printf '  700     1 /usr/bin/codex\n' ;; esac)");
    std::vector<ListeningPort> ports{record(700)};
    annotateHostAppsAndAgents(ports);
    EXPECT_EQ(ports[0].agent, "Codex");
    EXPECT_EQ(tools.calls("ps").size(), 1u);

    usePs("exit 1");
    ports[0].hostApp = "/stale.app";
    annotateHostAppsAndAgents(ports);
    EXPECT_EQ(ports[0].agent, std::nullopt);
    EXPECT_EQ(ports[0].hostApp, std::nullopt);
}

TEST(ProcessTreeOnThisMachine, AScanNamesTheAgentOfARealListener) {
    // The kernel names a process after the file it was started as, so a listener started through
    // a link named "claude" is an agent itself, whatever runs above it.
    test::FakeTools dir;
    const auto claude = dir.dir() / "claude";
    // QUAYMARK_OUT_DIR names the folder holding the test_listener helper. Starting it through this
    // link gives the process the name "claude".
    std::filesystem::create_symlink(std::string(QUAYMARK_OUT_DIR) + "/test_listener", claude);
    // Waits until the port is bound, so one scan must see it.
    test::ListenerProcess listener({"127.0.0.1:0"}, {}, claude);
    std::optional<ListeningPort> found;
    // Keeps the scan record whose pid is the listener's; other listeners on the machine are
    // ignored.
    for (const auto& p : scan())
        if (p.pid == listener.pid()) found = p;
    ASSERT_TRUE(found) << "the listener never showed up in a scan";
    EXPECT_EQ(found->agent, "Claude Code");
    EXPECT_EQ(found->hostApp, std::nullopt);
}

} // namespace quaymark::PortScanner
