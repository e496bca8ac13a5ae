/*
 * Checks that the /proc readers follow whatever root a ScopedProcRoot sets: a temporary folder
 * with a made-up tree stands in for /proc while the scope lives, and the real /proc is back once
 * it ends. Absent files, absent links and PIDs of zero or below all read as nullopt.
 */
#include "discovery/proc_root.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace quaymark;

TEST(ProcRoot, ReadsFilesAndLinksUnderTheRootInForce) {
    test::TempDir root;
    root.write("uptime", "100.00 50.00\n");
    root.write("42/stat", "42 (x) S 1\n");
    std::filesystem::create_directory_symlink("/some/folder", root / "42" / "cwd");
    {
        ScopedProcRoot scoped(root.path().string());
        EXPECT_TRUE(procAvailable());
        EXPECT_EQ(procPath(42, "cgroup"), (root / "42" / "cgroup").string());
        EXPECT_EQ(readProcFile(42, "stat"), "42 (x) S 1\n");
        EXPECT_EQ(readProcLink(42, "cwd"), "/some/folder");
        EXPECT_EQ(readProcFile(43, "stat"), std::nullopt);
        EXPECT_EQ(readProcLink(42, "exe"), std::nullopt);
        // PIDs of zero and below give nothing, even though 42 has entries.
        EXPECT_EQ(readProcFile(0, "stat"), std::nullopt);
        EXPECT_EQ(readProcFile(-42, "stat"), std::nullopt);
    }
    // The scope has ended, so the default root is back.
    EXPECT_EQ(procRoot(), "/proc");
    {
        // A root that does not exist reports /proc as unavailable.
        ScopedProcRoot missing((root / "absent").string());
        EXPECT_FALSE(procAvailable());
    }
}

TEST(ProcRoot, ReadsTheRealProcessFileSystem) {
    ASSERT_TRUE(procAvailable());
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    // The live cwd link must match what getcwd reports for this process.
    EXPECT_EQ(readProcLink(getpid(), "cwd"), std::string(here));
    const auto stat = readProcFile(getpid(), "stat");
    ASSERT_TRUE(stat);
    EXPECT_TRUE(stat->starts_with(std::to_string(getpid()) + " ("));
}
