#include "cli/command_line.h"
#include "os/tool_paths.h"
#include "support/fake_tool.h"
#include "support/patience.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace quaymark {
namespace {

// Where no desktop takes the URL over, xdg-open runs the browser in the foreground: it must keep
// running after `open` has returned, away from our session, so closing the terminal leaves it be.
TEST(OpenPort, ABrowserRunInTheForegroundKeepsRunning) {
    test::FakeTools tools;
    const auto pidFile = tools.dir() / "browser.pid";
    const ToolPaths saved = toolPaths();
    ToolPaths paths = saved;
    paths.opener = {tools.add("xdg-open", "echo $$ > '" + pidFile.string() + "'.tmp && mv '" +
                                              pidFile.string() + "'.tmp '" + pidFile.string() +
                                              "'; exec sleep 300")};
    setToolPaths(paths);

    EXPECT_EQ(openPort(3000), 0);
    setToolPaths(saved);

    test::eventually([&] { return std::filesystem::exists(pidFile); });
    EXPECT_EQ(tools.calls("xdg-open"), (std::vector<std::vector<std::string>>{{"http://localhost:3000"}}));
    const pid_t browser = std::stoi(test::readFile(pidFile));
    EXPECT_EQ(::kill(browser, 0), 0) << "the browser was stopped";
    EXPECT_EQ(::getsid(browser), browser) << "not in a session of its own";
    ::kill(browser, SIGKILL);
}

} // namespace
} // namespace quaymark
