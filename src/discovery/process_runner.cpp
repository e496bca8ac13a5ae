#include "discovery/process_runner.h"

#include "discovery/process_runner_env.h"
#include "discovery/unicode_text.h"
#include "platform/child_spawn.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace quaymark {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Between SIGTERM and SIGKILL at a time-out.
constexpr auto kTerminateGrace = 1s;
// Once the program has exited, how long output may still arrive from a descendant that holds the pipe.
constexpr auto kDrainAfterExit = 100ms;
// How long to wait for a killed child before handing its reaping to a background thread.
constexpr auto kReapWait = 1s;

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

  private:
    int fd_;
};

std::vector<std::string> mergedEnvironment(const std::vector<EnvironmentOverride>& overrides) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        std::string_view entry(*e);
        const std::string_view name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& o : overrides)
            replaced = replaced || o.first == name;
        if (!replaced) env.emplace_back(entry);
    }
    for (const auto& o : overrides)
        env.push_back(o.first + "=" + o.second);
    return env;
}

// Starts the program in a process group of its own with its output on `outFd`. Returns the pid or -1.
pid_t spawnChild(const std::string& executable, const std::vector<std::string>& arguments, bool mergeStderr,
                 int outFd, const std::vector<EnvironmentOverride>& overrides) {
    ChildSpawn spawn;
    spawn.ownProcessGroup();
    // Standard input is the null device: in a process group of its own the child would be stopped
    // by the terminal if it tried to read it, and it must never take the user's typing.
    posix_spawn_file_actions_addopen(spawn.actions(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(spawn.actions(), outFd, STDOUT_FILENO);
    if (mergeStderr)
        posix_spawn_file_actions_adddup2(spawn.actions(), outFd, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(spawn.actions(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    pid_t pid = -1;
    const int error = overrides.empty()
                          ? spawn.spawn(&pid, executable, arguments)
                          : spawn.spawn(&pid, executable, arguments, mergedEnvironment(overrides));
    return error == 0 ? pid : -1;
}

int openPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1; // exit is then detected by polling
#endif
}

// A started child: exit detection without reaping, so its pid (and group id) stays ours to signal.
class Child {
  public:
    explicit Child(pid_t pid) : pid_(pid), pidfd_(openPidfd(pid)) {}

    pid_t pid() const { return pid_; }
    int exitFd() const { return pidfd_.get(); }

    bool hasExited() {
        if (exited_) return true;
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
            exited_ = errno != EINTR; // ECHILD: already reaped elsewhere
        else
            exited_ = info.si_pid != 0;
        return exited_;
    }

    void signalGroup(int sig) const {
        if (pid_ > 1) ::kill(-pid_, sig);
    }

    // Reaps the child; never blocks for long. A child that will not die is reaped in the background.
    void reap() {
        const auto until = Clock::now() + kReapWait;
        while (!hasExited() && Clock::now() < until) {
            if (pidfd_.get() >= 0) {
                pollfd p{pidfd_.get(), POLLIN, 0};
                ::poll(&p, 1, 50);
            } else {
                std::this_thread::sleep_for(5ms);
            }
        }
        if (hasExited()) {
            while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
            }
        } else {
            std::thread([pid = pid_] {
                while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
                }
            }).detach();
        }
    }

  private:
    pid_t pid_;
    FileDescriptor pidfd_;
    bool exited_ = false;
};

// Reads what is available now. Returns false at end of file or on a read error.
bool readAvailable(int fd, std::string& out) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

int millisecondsUntil(Clock::time_point when) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(std::min<long long>(left, 60'000));
}

// Collects the child's output until the pipe closes and the child has exited, enforcing the
// time-out: SIGTERM to the group, SIGKILL after the grace, and then reading stops.
std::string collectOutput(Child& child, int readFd, double timeoutSeconds) {
    const auto start = Clock::now();
    const auto limit = std::chrono::duration<double>(timeoutSeconds > 0 ? timeoutSeconds : 0);
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(
                                      std::min(limit, std::chrono::duration<double>(365.0 * 86400)));
    std::string bytes;
    bool pipeOpen = true;
    bool terminating = false;
    Clock::time_point killAt{};
    Clock::time_point exitedAt{};
    bool exitSeen = false;

    for (;;) {
        const auto now = Clock::now();
        if (!exitSeen && child.hasExited()) {
            exitSeen = true;
            exitedAt = now;
        }
        if (pipeOpen && exitSeen && (now >= exitedAt + kDrainAfterExit || now >= deadline)) {
            // The program is gone; whatever still holds the pipe is a descendant. Take what is there.
            readAvailable(readFd, bytes);
            pipeOpen = false;
        }
        if (exitSeen && !pipeOpen) break;
        if (!exitSeen) {
            if (!terminating && now >= deadline) {
                child.signalGroup(SIGTERM);
                child.signalGroup(SIGCONT); // a stopped process acts on SIGTERM only once continued
                terminating = true;
                killAt = now + kTerminateGrace;
            } else if (terminating && now >= killAt) {
                child.signalGroup(SIGKILL);
                if (pipeOpen) readAvailable(readFd, bytes);
                break;
            }
        }

        Clock::time_point wake = Clock::time_point::max();
        if (!exitSeen) wake = terminating ? killAt : deadline;
        if (exitSeen && pipeOpen) wake = std::min(exitedAt + kDrainAfterExit, deadline);
        int waitMs = millisecondsUntil(wake);

        pollfd fds[2];
        nfds_t count = 0;
        if (pipeOpen) fds[count++] = {readFd, POLLIN, 0};
        if (!exitSeen) {
            if (child.exitFd() >= 0)
                fds[count++] = {child.exitFd(), POLLIN, 0};
            else
                waitMs = std::min(waitMs, 10);
        }
        if (::poll(fds, count, waitMs) < 0 && errno != EINTR) break;
        if (pipeOpen && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
            pipeOpen = readAvailable(readFd, bytes);
    }
    child.reap();
    return decodeUtf8Lossy(bytes);
}

} // namespace

std::string runCommandWithEnvironment(const std::string& executable,
                                      const std::vector<std::string>& arguments, bool mergeStderr,
                                      double timeoutSeconds,
                                      const std::vector<EnvironmentOverride>& environment) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return "";
    FileDescriptor readEnd(fds[0]);
    FileDescriptor writeEnd(fds[1]);
    const pid_t pid = spawnChild(executable, arguments, mergeStderr, writeEnd.get(), environment);
    writeEnd.reset();
    if (pid <= 0) return "";
    ::fcntl(readEnd.get(), F_SETFL, ::fcntl(readEnd.get(), F_GETFL) | O_NONBLOCK);
    Child child(pid);
    return collectOutput(child, readEnd.get(), timeoutSeconds);
}

std::string runCommand(const std::string& executable, const std::vector<std::string>& arguments,
                       bool mergeStderr, double timeoutSeconds) {
    return runCommandWithEnvironment(executable, arguments, mergeStderr, timeoutSeconds, {});
}

} // namespace quaymark
