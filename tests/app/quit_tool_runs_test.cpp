#include "discovery/process_runner.h"
#include "discovery/tool_runs.h"
#include "platform/linux/qt_executor.h"
#include "support/fake_tool.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

using namespace quaymark;
using namespace std::chrono_literals;

namespace {

// The app's quit during a 30-second `docker stop`: the run is ended, not waited for, so the
// executor's pool lets go at once. Runs in a child process, as abandoning is for good.
TEST(QuitDeathTest, AToolRunStillGoingIsEndedNotWaitedFor) {
    GTEST_FLAG_SET(death_test_style, "fast"); // forked: the child shares the fakes' folder
    test::FakeTools tools;
    const auto started = tools.dir() / "started";
    const auto ended = tools.dir() / "ended";
    const auto docker = tools.add("docker", "trap 'echo TERM > \"" + ended.string() +
                                                "\"; exit 143' TERM\n: > '" + started.string() +
                                                "'\nsleep 30 & wait\necho slept > '" + ended.string() + "'");
    EXPECT_EXIT(
        {
            auto executor = std::make_unique<QtExecutor>();
            std::atomic<bool> stillGoing = true;
            executor->runInBackground([&] {
                runCommand(docker, {"stop", "web"}, {.mergeStderr = true, .timeout = 30s});
                stillGoing = false;
            });
            for (int i = 0; i < 3000 && !std::filesystem::exists(started); ++i)
                std::this_thread::sleep_for(10ms);
            ToolRuns::abandonAll();
            executor.reset(); // waits for its pool's jobs
            const bool laterRunStarts = runCommand("/bin/true", {}).end != RunEnd::couldNotStart;
            std::exit(!stillGoing && !laterRunStarts ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(test::readFile(ended), "TERM\n") << "the run was waited for, not ended";
}

} // namespace
