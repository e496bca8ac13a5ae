#include "discovery/process_runner.h"
#include "os/tool_paths.h"
#include "support/fake_tool.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace quaymark {

TEST(FirstExecutablePath, PicksTheFirstExecutableCandidate) {
    test::FakeTools tools;
    const auto plain = tools.dir().write("plain", "not executable");
    const auto exe = tools.add("tool", "exit 0");
    EXPECT_EQ(firstExecutablePath({}), std::nullopt);
    EXPECT_EQ(firstExecutablePath({tools.missing("x"), plain.string(), tools.dir().path().string(), exe}),
              exe);
}

} // namespace quaymark

namespace quaymark {

// Snap and rootless installs: the docker the user's shell would find comes after the fixed
// places. A relative folder of PATH never counts.
TEST(ToolPathsDefaults, DockerOnThePathComesLast) {
    test::FakeTools tools;
    const std::string docker = tools.add("docker", "");
    const char* saved = std::getenv("PATH");
    const std::string savedPath = saved ? saved : "";
    struct Case {
        std::string path;
        bool found;
    } cases[] = {
        {"/nonexistent:" + tools.dir().path().string(), true},
        {"relative:" + tools.dir().path().string(), true},
        {".", false},
        {"", false},
    };
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(tools.dir().path()); // so "." would find it if it counted
    for (const auto& c : cases) {
        setenv("PATH", c.path.c_str(), 1);
        const auto candidates = ToolPaths::defaults().docker;
        EXPECT_EQ(candidates.size(), 4u + (c.found ? 1 : 0)) << c.path;
        if (c.found) {
            EXPECT_EQ(candidates.back(), docker) << c.path;
        }
    }
    setenv("PATH", savedPath.c_str(), 1);
    std::filesystem::current_path(here);
}

} // namespace quaymark
