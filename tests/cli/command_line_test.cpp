#include "cli/command_line.h"
#include "cli/install_command.h"
#include "support/fake_scan_tools.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace quaymark {

namespace {

const std::string kUsage =
    "usage: berthctl ports [--all]   list listening dev ports (--all includes system processes)\n"
    "       berthctl kill <port>     stop whatever is listening on <port>\n"
    "       berthctl open <port>     open http://localhost:<port> in the browser\n";

struct Printed {
    std::optional<int32_t> status;
    std::string out;
    std::string err;
    bool operator==(const Printed&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Printed& p) {
    return o << "status " << (p.status ? std::to_string(*p.status) : "none") << "\nout:\n"
             << p.out << "err:\n"
             << p.err;
}

Printed dispatch(std::vector<std::string> args, std::string program = "/usr/bin/quaymark") {
    args.insert(args.begin(), std::move(program));
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const auto status = runCommandLine(args);
    std::string out = ::testing::internal::GetCapturedStdout();
    return {status, std::move(out), ::testing::internal::GetCapturedStderr()};
}

std::string needsPort(const std::string& word) {
    return "berthctl " + word + " needs a port number\n\n" + kUsage;
}

} // namespace

TEST(RunCommandLine, DispatchTable) {
    // A service on :3000 (so kill prints a hint and signals nothing), and a process in "/" that is
    // not a dev port.
    test::FakeScanTools fake({"p4000\ncredis-server\nn127.0.0.1:3000\np4001\ncplain\nn*:9000\n",
                              "p4001\nn/\n", "4000 1 00:05 0 1 redis-server\n4001 1 00:05 0 1 plain\n",
                              "PID\tStatus\tLabel\n4000\t0\thomebrew.mxcl.redis\n"});
    const std::string hint =
        "redis-server on :3000 is a launchd service \u2014 stop it with: brew services stop redis\n";
    struct Case {
        std::vector<std::string> args;
        Printed expected;
    };
    const std::vector<Case> cases = {
        {{}, {std::nullopt, "", ""}},
        {{"-psn_0_12345"}, {std::nullopt, "", ""}},
        {{"Ports"}, {std::nullopt, "", ""}},
        {{"help"}, {0, kUsage, ""}},
        {{"--help", "extra"}, {0, kUsage, ""}},
        {{"-h"}, {0, kUsage, ""}},
        {{"kill"}, {1, "", needsPort("kill")}},
        {{"kill", "3000", "3001"}, {1, "", needsPort("kill")}},
        {{"kill", "port"}, {1, "", needsPort("kill")}},
        {{"kill", "30 00"}, {1, "", needsPort("kill")}},
        {{"kill", "99999999999999999999"}, {1, "", needsPort("kill")}},
        {{"open"}, {1, "", needsPort("open")}},
        {{"open", "3000x"}, {1, "", needsPort("open")}},
        {{"kill", "-1"}, {1, "", "Nothing is listening on :-1.\n"}},
        {{"kill", "+3000"}, {1, hint, ""}},
        {{"open", "+8080"}, {0, "", ""}},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        EXPECT_EQ(dispatch(c.args), c.expected) << joined;
    }
    EXPECT_EQ(fake.tools.calls("opener"), (std::vector<std::vector<std::string>>{{"http://localhost:8080"}}));
}

TEST(RunCommandLine, BerthctlWithoutADisplayStartsNoApp) {
    const std::string refused = "berthctl: no desktop session to start the app in\n\n" + kUsage;
    struct Case {
        const char* program;
        const char* display;
        const char* wayland;
        std::vector<std::string> args;
        Printed expected;
    };
    const Case cases[] = {
        {"/usr/local/bin/berthctl", nullptr, nullptr, {}, {2, "", refused}},
        {"berthctl", "", "", {"prots"}, {2, "", refused}},
        {"berthctl", nullptr, nullptr, {"--toggle-panel"}, {2, "", refused}},
        {"berthctl", nullptr, nullptr, {"help"}, {0, kUsage, ""}},
        {"berthctl", ":0", nullptr, {}, {std::nullopt, "", ""}},
        {"berthctl", nullptr, "wayland-0", {"prots"}, {std::nullopt, "", ""}},
        // The app by its own name keeps running its store without a display.
        {"/usr/bin/quaymark", nullptr, nullptr, {}, {std::nullopt, "", ""}},
    };
    for (const Case& c : cases) {
        test::ScopedEnv display("DISPLAY", c.display), wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(dispatch(c.args, c.program), c.expected)
            << c.program << " " << (c.args.empty() ? "" : c.args[0]);
    }
}

TEST(RunCommandLine, PortsAndAll) {
    test::FakeScanTools fake(
        {"p4001\ncplain\nn*:9000\np4002\ncnode\nn127.0.0.1:3000\n", "p4001\nn/\np4002\nn/srv/shop\n"});
    const std::string header = "PORT    PID     UP       NAME                        COMMAND\n";
    const std::string shop = ":3000   4002    -        shop                        node\n";
    const std::string plain = ":9000   4001    -        plain                       plain  [network]\n";
    EXPECT_EQ(dispatch({"ports"}), (Printed{0, header + shop, ""}));
    EXPECT_EQ(dispatch({"ports", "--verbose"}), (Printed{0, header + shop, ""}));
    EXPECT_EQ(dispatch({"ports", "x", "--all"}), (Printed{0, header + shop + plain, ""}));
}

TEST(RunCommandLine, NothingListening) {
    test::FakeScanTools fake({});
    EXPECT_EQ(dispatch({"ports"}), (Printed{0, "No dev servers running.\n", ""}));
    EXPECT_EQ(dispatch({"ports", "--all"}), (Printed{0, "No dev servers running.\n", ""}));
    EXPECT_EQ(dispatch({"kill", "3000"}), (Printed{1, "", "Nothing is listening on :3000.\n"}));
}

TEST(InstallCommand, QuotesThePathForTheShell) {
    EXPECT_EQ(installCommandFor("/opt/Quaymark/quaymark"),
              "sudo ln -sf '/opt/Quaymark/quaymark' /usr/local/bin/berthctl");
    EXPECT_EQ(installCommandFor("/home/o'neil/$(x) `y`/quaymark"),
              "sudo ln -sf '/home/o'\\''neil/$(x) `y`/quaymark' /usr/local/bin/berthctl");
    EXPECT_TRUE(installCommandText().starts_with("sudo ln -sf '/"));
    EXPECT_TRUE(installCommandText().ends_with("' /usr/local/bin/berthctl"));
}

// The link goes to the executable itself, wherever it was started from.
TEST(InstallCommand, LinksTheRunningExecutableAtItsRealPath) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "lib/quaymark");
    std::ofstream(dir / "lib/quaymark/quaymark") << "";
    std::filesystem::create_directory_symlink(dir / "lib", dir / "alias");
    const std::string real = std::filesystem::canonical(dir / "lib/quaymark/quaymark").string();
    EXPECT_EQ(installTarget((dir / "alias/quaymark/../quaymark/quaymark").string()), real);
    // Replaced on disk since it started: the one now in its place.
    EXPECT_EQ(installTarget((dir / "alias/quaymark/quaymark").string() + " (deleted)"), real);
    EXPECT_EQ(installTarget((dir / "gone/quaymark").string() + " (deleted)"),
              (dir / "gone/quaymark").string());
    EXPECT_TRUE(installTarget(std::nullopt).ends_with("/lib/quaymark/quaymark"))
        << installTarget(std::nullopt);
    EXPECT_EQ(installCommandText(), installCommandFor(std::filesystem::canonical("/proc/self/exe").string()));
}

} // namespace quaymark
