/*
 * Checks the procfs helpers twice: against a fake tree built in a temporary directory and
 * installed with ScopedProcRoot, and against the live /proc of the test process itself. The
 * override must end with its scope, and the check after the first block relies on that.
 */
#include "os/proc_root.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace quaymark;

TEST(ProcRoot, ReadsFilesAndLinksUnderTheRootInForce) {
    test::TempDir root;
    root.write("uptime", "100.00 50.00\n");
    const std::string stat = "42 (x) S 7 1 1 0 -1 0 0 0 0 0 3 4 0 0 20 0 1 0 500 1000 50\n";
    root.write("42/stat", stat);
    // Only cwd is linked under 42, not exe, so readProcLink(42, "exe") below must come back empty;
    // the link's target need not exist.
    std::filesystem::create_directory_symlink("/some/folder", root / "42" / "cwd");
    std::filesystem::create_directories(root / "self");
    std::filesystem::create_symlink("/opt/quaymark/quaymark", root / "self" / "exe");
    {
        ScopedProcRoot scoped(root.path().string());
        EXPECT_TRUE(procAvailable());
        EXPECT_EQ(procPath(42, "cgroup"), (root / "42" / "cgroup").string());
        EXPECT_EQ(readProcFile(42, "stat"), stat);
        EXPECT_EQ(procParentPid(42), 7);
        EXPECT_EQ(procParentPid(43), std::nullopt);
        EXPECT_EQ(procPids(), std::vector<int32_t>{42});
        EXPECT_EQ(ownExecutablePath(), "/opt/quaymark/quaymark");
        EXPECT_EQ(readProcLink(42, "cwd"), "/some/folder");
        EXPECT_EQ(readProcFile(43, "stat"), std::nullopt);
        EXPECT_EQ(readProcLink(42, "exe"), std::nullopt);
        // Zero and negative PIDs are expected to give nullopt, not to be looked up as directories.
        EXPECT_EQ(readProcFile(0, "stat"), std::nullopt);
        EXPECT_EQ(readProcFile(-42, "stat"), std::nullopt);
    }
    // The scoped override has ended, so the root is back to the real /proc.
    EXPECT_EQ(procRoot(), "/proc");
    {
        ScopedProcRoot missing((root / "absent").string());
        EXPECT_FALSE(procAvailable());
    }
}

TEST(ProcRoot, ReadsTheRealProcessFileSystem) {
    ASSERT_TRUE(procAvailable());
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    EXPECT_EQ(readProcLink(getpid(), "cwd"), std::string(here));
    const auto stat = readProcFile(getpid(), "stat");
    ASSERT_TRUE(stat);
    EXPECT_TRUE(stat->starts_with(std::to_string(getpid()) + " ("));
    EXPECT_EQ(procParentPid(getpid()), getppid());
    EXPECT_EQ(ownExecutablePath(), std::filesystem::read_symlink("/proc/self/exe").string());
}
