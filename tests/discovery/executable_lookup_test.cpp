#include "discovery/process_runner.h"
#include "support/fake_tool.h"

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
