/*
 * Watches a file through inotify on its folder, so a replacement by rename is seen as well as a
 * write, and lets another thread cut a wait short through an eventfd. wait() polls both
 * descriptors and returns for a wake, for a change to the file's name or to names starting with
 * alsoNamed, or at the time limit.
 */
#include "os/file_watch.h"

#include "os/wait_time.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <string_view>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace quaymark {

namespace {
// A file written in place is seen once closed, never half-written; one replaced by a rename is
// seen when the new one takes the name.
constexpr uint32_t kFolderEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF;
} // namespace

FileWatch::FileWatch(fs::path file, std::string alsoNamed)
    : file_(std::move(file)), alsoNamed_(std::move(alsoNamed)),
      inotify_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    watch();
}

// Returns true at once while a watch exists. A failed inotify descriptor or a missing folder
// leaves watch_ negative and gives false; a file with no folder part is watched in ".".
bool FileWatch::watch() {
    if (watch_ >= 0) return true;
    if (!inotify_) return false;
    const fs::path folder = file_.parent_path().empty() ? fs::path(".") : file_.parent_path();
    watch_ = ::inotify_add_watch(inotify_.get(), folder.c_str(), kFolderEvents | IN_ONLYDIR);
    return watch_ >= 0;
}

void FileWatch::wake() {
    // Repeated wakes add to one eventfd counter, which wait() reads in a single read, so several
    // wakes count as one.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_.get(), &one, sizeof one);
}

bool FileWatch::readEvents() {
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    const std::string name = file_.filename().string();
    bool changed = false;
    for (;;) {
        // The descriptor is non-blocking, so reading repeats until the queue is empty; the buffer
        // holds at least 16 events with the longest name.
        const ssize_t n = ::read(inotify_.get(), buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_IGNORED) {
                // The folder went (or was moved): what it held is gone with it.
                if (event->wd == watch_) watch_ = -1;
                changed = true;
                continue;
            }
            // An overflow means events were lost, so a change is assumed.
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_Q_OVERFLOW)) {
                changed = true;
                continue;
            }
            if (event->len == 0) continue;
            const std::string_view named(event->name);
            // With alsoNamed "state", a name such as "state.tmp" counts as a change; with it
            // empty, only the file's exact name does.
            if (named == name || (!alsoNamed_.empty() && named.substr(0, alsoNamed_.size()) == alsoNamed_))
                changed = true;
        }
    }
    return changed;
}

FileWatch::Woken FileWatch::wait(std::optional<std::chrono::milliseconds> limit) {
    Woken woken;
    pollfd fds[2] = {{wake_.get(), POLLIN, 0}, {inotify_.get(), POLLIN, 0}};
    // The deadline is fixed once before the loop, so a retry after EINTR counts toward the same
    // end; without a limit, poll waits indefinitely.
    const auto deadline = limit ? deadlineAfter(*limit) : std::chrono::steady_clock::time_point::max();
    for (;;) {
        const int timeout = limit ? pollTimeout(deadline) : -1;
        // Without inotify, only the wake descriptor is polled.
        const int ready = ::poll(fds, inotify_ ? 2 : 1, timeout);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return woken;
        if (fds[0].revents) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(wake_.get(), &count, sizeof count);
            woken.woken = true;
        }
        if (inotify_ && fds[1].revents) woken.fileChanged = readEvents();
        // Events on other names of the folder only: keep waiting.
        if (woken.woken || woken.fileChanged) return woken;
    }
}

} // namespace quaymark
