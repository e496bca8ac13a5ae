#include "os/proc_root.h"
#include "platform/process_group_memory.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace quaymark {
namespace {

std::string statOf(int32_t pid, int32_t group, int64_t rssPages) {
    return std::to_string(pid) + " (helper) S 1 " + std::to_string(group) +
           " 1 0 -1 4194560 100 0 0 0 0 0 0 0 20 0 1 0 0 1000 " + std::to_string(rssPages) + " 0\n";
}

// The members found are read at every look; new ones are looked for once every three looks here.
TEST(GroupMemoryWatch, SumsTheGroupReadingTheWholeTableOnlyNowAndThen) {
    test::TempDir root;
    ScopedProcRoot scoped(root.path().string());
    const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    root.write("100/stat", statOf(100, 100, 10));
    root.write("101/stat", statOf(101, 100, 5));
    root.write("200/stat", statOf(200, 200, 1000)); // another group
    GroupMemoryWatch watch(100, 3);
    EXPECT_EQ(watch.residentBytes(), 15 * page);

    root.write("102/stat", statOf(102, 100, 7)); // a new member
    std::filesystem::remove_all(root / "101");   // a member gone
    EXPECT_EQ(watch.residentBytes(), 10 * page);
    // A member's number taken by a process of another group no longer counts.
    root.write("101/stat", statOf(101, 200, 50));
    EXPECT_EQ(watch.residentBytes(), 10 * page);
    EXPECT_EQ(watch.residentBytes(), 17 * page); // the fourth look walks the table again

    EXPECT_EQ(GroupMemoryWatch(0).residentBytes(), 0u);
}

} // namespace
} // namespace quaymark
