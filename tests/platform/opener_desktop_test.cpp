/*
 * Checks that OpenerDesktop hands URLs, files and the folder of a revealed file to the opener
 * tool, keeps anything that could read as an option away from it, and does nothing when no opener
 * is installed. The fixture swaps the global tool paths for fake tools and restores them after
 * each test. The inline executor means each call is recorded before the assertions read it.
 */
#include "platform/opener_desktop.h"

#include "os/tool_paths.h"
#include "support/fake_tool.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace quaymark {
namespace {

using Args = std::vector<std::vector<std::string>>;

class OpenerDesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Saved before the copy is changed, so TearDown can put back exactly what other tests
        // expect.
        saved_ = toolPaths();
        ToolPaths paths = saved_;
        // The first entry comes from tools_.missing and the second is a recording fake. Every
        // expected call lands on xdg-open, so the opener has to pass over the first entry.
        paths.opener = {tools_.missing("open"), tools_.add("xdg-open", "")};
        setToolPaths(paths);
    }
    void TearDown() override { setToolPaths(saved_); }

    // Runs the opener right away, so the test can read its calls.
    OpenerDesktop desktop_{[](std::function<void()> job) { job(); }};
    test::FakeTools tools_;
    ToolPaths saved_;
};

TEST_F(OpenerDesktopTest, OpensURLsFilesAndFoldersWithTheOpener) {
    desktop_.openURL("http://localhost:3000");
    desktop_.openURL("https://a.trycloudflare.com/x?y=1");
    desktop_.openFile("/var/log/app.log");
    // Revealing is expected to open the file's parent folder, not the file itself.
    desktop_.revealFile("/srv/shop/storage/logs/laravel.log");
    EXPECT_EQ(tools_.calls("xdg-open"), (Args{{"http://localhost:3000"},
                                              {"https://a.trycloudflare.com/x?y=1"},
                                              {"/var/log/app.log"},
                                              {"/srv/shop/storage/logs"}}));
}

TEST_F(OpenerDesktopTest, NothingReachesTheOpenerAsAnOption) {
    // None of these seven reaches the opener. The single call counted below comes from openFile.
    for (const char* url : {"--help", "-h", "", ":nothing", "1http://x", "no scheme", "-x:y"})
        desktop_.openURL(url);
    desktop_.openFile("--version");
    ASSERT_EQ(tools_.calls("xdg-open").size(), 1u);
    const std::string file = tools_.calls("xdg-open")[0][0];
    // A leading slash keeps "--version" from being taken as an option by the opener.
    EXPECT_EQ(file.front(), '/') << "a relative path is made absolute: " << file;
    EXPECT_NE(file.find("/--version"), std::string::npos);
}

TEST_F(OpenerDesktopTest, NoOpenerInstalledDoesNothing) {
    // An empty ToolPaths leaves no opener candidates at all.
    setToolPaths(ToolPaths{});
    desktop_.openURL("http://localhost:3000");
    EXPECT_TRUE(tools_.calls("xdg-open").empty());
}

// This test uses the default constructor and reads the real process table, not the fakes.
TEST(OpenerDesktop, RunningApplicationsListThisProcessInPidOrder) {
    OpenerDesktop desktop;
    auto apps = desktop.runningApplications();
    ASSERT_TRUE(std::is_sorted(apps.begin(), apps.end(), [](auto& a, auto& b) { return a.pid < b.pid; }));
    auto self = std::find_if(apps.begin(), apps.end(), [](auto& a) { return a.pid == getpid(); });
    ASSERT_NE(self, apps.end());
    EXPECT_EQ(self->bundlePath, std::nullopt);
}

} // namespace
} // namespace quaymark
