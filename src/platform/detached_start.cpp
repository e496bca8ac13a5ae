#include "platform/detached_start.h"

#include "os/child_spawn.h"
#include "os/pidfd.h"
#include "os/tool_paths.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quaymark {

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kOpenerWait = 1s;

void reap(pid_t pid) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Whether the child exited within the wait; it is not reaped here.
bool exitsWithin(pid_t pid, std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    if (const UniqueFd pidfd = openPidfd(pid)) return pidfdExitsWithin(pidfd, wait);
    for (;;) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid != 0)
            return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

bool startDetached(const std::string& path, const std::vector<std::string>& arguments,
                   std::chrono::milliseconds wait) {
    ChildSpawn spawn;
    spawn.ownSession();
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(spawn.actions(), fd, "/dev/null",
                                         fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    pid_t pid = -1;
    if (spawn.spawn(&pid, path, arguments) != 0 || pid <= 0) return false;
    if (exitsWithin(pid, wait))
        reap(pid);
    else
        std::thread(reap, pid).detach();
    return true;
}

bool startOpener(const std::string& argument) {
    const auto opener = toolPath(&ToolPaths::opener);
    return opener && startDetached(*opener, {argument}, kOpenerWait);
}

} // namespace quaymark
