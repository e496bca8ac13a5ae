#include "os/stop_journal.h"

#include "os/proc_root.h"
#include "os/text_parsing.h"
#include "os/unique_fd.h"
#include "os/user_folders.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace quaymark {

namespace {

// A note matters for the moments between a stop and the exit it causes; past this size the
// file starts again.
constexpr off_t kMostBytes = 16 * 1024;

std::filesystem::path journalPath() {
    return stateHome() / "quaymark" / "stops";
}

// The journal as it was before it last started again: still read, so that a note made just
// before (by this process or another) is not lost to the new start.
std::filesystem::path earlierPath() {
    return stateHome() / "quaymark" / "stops.earlier";
}

bool notedIn(const std::filesystem::path& path, int32_t session, int64_t from) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!fd) return false;
    std::string text;
    char buffer[4096];
    for (ssize_t n; text.size() <= 4 * kMostBytes && (n = ::read(fd.get(), buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    for (std::string_view line : splitDroppingEmpty(text, '\n')) {
        const auto words = splitWords(line);
        if (words.size() != 2) continue;
        const auto noted = parseInt32(words[0]);
        const auto at = parseInt64(words[1]);
        if (noted == session && at && *at >= from) return true;
    }
    return false;
}

int64_t millisecondsOf(std::chrono::system_clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

} // namespace

bool isStopSignal(int signal) {
    return signal == SIGTERM || signal == SIGINT || signal == SIGKILL || signal == SIGHUP;
}

void noteStop(int32_t pid) {
    const auto stat = readProcStat(pid);
    if (!stat) return;
    const std::filesystem::path path = journalPath();
    makeUserFolders(path.parent_path());
    struct stat existing {};
    // Set aside whole rather than emptied: notes other processes are adding stay readable there.
    if (::lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) && existing.st_size > kMostBytes)
        ::rename(path.c_str(), earlierPath().c_str());
    // Without blocking or following a link, so nothing in its place can stall or redirect a stop.
    const UniqueFd fd(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
    if (!fd) return;
    const std::string line = std::to_string(stat->session) + " " +
                             std::to_string(millisecondsOf(std::chrono::system_clock::now())) + "\n";
    [[maybe_unused]] const ssize_t written = ::write(fd.get(), line.data(), line.size());
}

bool stopNotedSince(int32_t session, std::chrono::system_clock::time_point since) {
    const int64_t from = millisecondsOf(since);
    return notedIn(journalPath(), session, from) || notedIn(earlierPath(), session, from);
}

} // namespace quaymark
