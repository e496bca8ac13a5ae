#include "os/proc_root.h"
#include "os/stop_journal.h"
#include "os/user_folders.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace quaymark;

namespace {

// A process leading a session of its own until it is killed.
struct SessionLeader {
    pid_t pid = ::fork();
    SessionLeader() {
        if (pid == 0) {
            ::setsid();
            ::pause();
            ::_exit(0);
        }
        // Its session is its PID once setsid() has run.
        while (readProcStat(pid) && readProcStat(pid)->session != pid)
            ::usleep(1000);
    }
    ~SessionLeader() {
        ::kill(pid, SIGKILL);
        test::waitChild(pid);
    }
};

} // namespace

// The journal starts over when it grows long; a stop noted just before that is still found.
TEST(StopJournal, ANoteJustBeforeTheJournalStartsOverIsKept) {
    test::TempHome home;
    const auto since = std::chrono::system_clock::now() - std::chrono::seconds(1);
    const auto journal = stateHome() / "quaymark" / "stops";
    std::filesystem::create_directories(journal.parent_path());
    {
        std::ofstream earlier(journal);
        while (static_cast<long>(earlier.tellp()) + 7 <= 16 * 1024)
            earlier << "1 1000\n";
    }
    SessionLeader first, second;
    noteStop(first.pid);
    noteStop(second.pid); // the journal has passed its length
    EXPECT_TRUE(stopNotedSince(first.pid, since));
    EXPECT_TRUE(stopNotedSince(second.pid, since));
    EXPECT_FALSE(stopNotedSince(::getpid() + 100000, since));
}
