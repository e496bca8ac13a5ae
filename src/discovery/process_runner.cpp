#include "discovery/process_runner.h"

#include "discovery/tool_runs.h"
#include "discovery/unicode_text.h"
#include "os/child_spawn.h"
#include "os/pidfd.h"
#include "os/unique_fd.h"
#include "os/wait_time.h"

#include <algorithm>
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

// Starts the program in a process group (or session) of its own with its output on `outFd`.
// Returns the pid or -1.
pid_t spawnChild(const std::string& executable, const std::vector<std::string>& arguments, int outFd,
                 const RunOptions& options) {
    const bool mergeStderr = options.mergeStderr;
    const auto& overrides = options.environment;
    ChildSpawn spawn;
    if (options.ownSession)
        spawn.ownSession();
    else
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

// A started child: exit detection without reaping, so its pid (and group id) stays ours to signal.
class Child {
  public:
    explicit Child(pid_t pid) : pid_(pid), pidfd_(openPidfd(pid)) {
        // Quitting ends the runs still going; one that starts meanwhile ends at once.
        if (!ToolRuns::add(pid_)) signalGroup(SIGKILL);
    }

    pid_t pid() const { return pid_; }
    int exitFd() const { return pidfd_.get(); }

    bool hasExited() {
        if (exited_) return true;
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
            exited_ = errno != EINTR; // ECHILD: already reaped elsewhere, status unknown
        } else if (info.si_pid != 0) {
            exited_ = true;
            signalled_ = info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED;
            status_ = info.si_status;
        }
        return exited_;
    }

    // How it ended; meaningful once hasExited().
    bool signalled() const { return signalled_; }
    int status() const { return status_; }

    void signalGroup(int sig) const {
        if (pid_ > 1) ::kill(-pid_, sig);
    }

    // Reaps the child; never blocks for long. A child that will not die is reaped in the background.
    void reap() {
        ToolRuns::remove(pid_);
        const auto until = Clock::now() + kReapWait;
        while (!hasExited() && Clock::now() < until) {
            if (pidfd_) {
                pidfdExitsWithin(pidfd_, 50ms);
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
    UniqueFd pidfd_;
    bool exited_ = false;
    bool signalled_ = false;
    int status_ = -1;
};

// The child's output, kept up to a limit.
class OutputBuffer {
  public:
    explicit OutputBuffer(std::size_t limit) : limit_(limit) {}

    // Reads what is available now. Returns false at end of file, on a read error, or once more
    // than the limit has arrived.
    bool readAvailable(int fd) {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                const auto got = static_cast<std::size_t>(n);
                if (got > limit_ - bytes_.size()) {
                    bytes_.append(buffer, limit_ - bytes_.size());
                    overflowed_ = true;
                    return false;
                }
                bytes_.append(buffer, got);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }

    bool overflowed() const { return overflowed_; }
    const std::string& bytes() const { return bytes_; }

  private:
    std::size_t limit_;
    std::string bytes_;
    bool overflowed_ = false;
};

// Collects the child's output until the pipe closes and the child has exited, enforcing the
// time-out and the output limit: SIGTERM to the group, SIGKILL after the grace, and then reading
// stops. Past the limit the pipe is closed at once, so a writer that ignores SIGTERM gets EPIPE.
RunResult collectOutput(Child& child, UniqueFd& pipe, const RunOptions& options) {
    const auto deadline = deadlineAfter(options.timeout);
    OutputBuffer output(options.outputLimit);
    bool pipeOpen = true;
    bool terminating = false;
    bool timedOut = false;
    bool killed = false;
    Clock::time_point killAt{};
    Clock::time_point exitedAt{};
    bool exitSeen = false;

    const auto stop = [&] {
        child.signalGroup(SIGTERM);
        child.signalGroup(SIGCONT); // a stopped process acts on SIGTERM only once continued
        terminating = true;
        killAt = Clock::now() + kTerminateGrace;
    };
    const auto closePipe = [&] {
        pipeOpen = false;
        pipe.reset();
    };

    for (;;) {
        const auto now = Clock::now();
        if (!exitSeen && child.hasExited()) {
            exitSeen = true;
            exitedAt = now;
        }
        if (pipeOpen && exitSeen && (now >= exitedAt + kDrainAfterExit || now >= deadline)) {
            // The program is gone; whatever still holds the pipe is a descendant. Take what is there.
            output.readAvailable(pipe.get());
            closePipe();
        }
        if (output.overflowed() && !terminating && !exitSeen) stop();
        if (exitSeen && !pipeOpen) break;
        if (!exitSeen) {
            if (!terminating && now >= deadline) {
                timedOut = true;
                stop();
            } else if (terminating && now >= killAt) {
                child.signalGroup(SIGKILL);
                killed = true;
                if (pipeOpen) output.readAvailable(pipe.get());
                break;
            }
        }

        Clock::time_point wake = Clock::time_point::max();
        if (!exitSeen) wake = terminating ? killAt : deadline;
        if (exitSeen && pipeOpen) wake = std::min(exitedAt + kDrainAfterExit, deadline);
        int waitMs = pollTimeout(wake);

        pollfd fds[2];
        nfds_t count = 0;
        if (pipeOpen) fds[count++] = {pipe.get(), POLLIN, 0};
        if (!exitSeen) {
            if (child.exitFd() >= 0)
                fds[count++] = {child.exitFd(), POLLIN, 0};
            else
                waitMs = std::min(waitMs, 10);
        }
        if (::poll(fds, count, waitMs) < 0 && errno != EINTR) {
            // Nothing can be watched any more: end the run rather than leave the tool behind.
            child.signalGroup(SIGKILL);
            killed = true;
            break;
        }
        if (pipeOpen && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            pipeOpen = output.readAvailable(pipe.get());
            if (output.overflowed()) closePipe();
        }
    }
    child.reap();

    RunResult result;
    result.output = decodeUtf8Lossy(output.bytes());
    if (output.overflowed()) {
        result.end = RunEnd::outputLimit;
    } else if (timedOut) {
        result.end = RunEnd::timedOut;
    } else if (killed) {
        result.end = RunEnd::signalled;
        result.status = SIGKILL;
    } else {
        result.end = child.signalled() ? RunEnd::signalled : RunEnd::exited;
        result.status = child.status();
    }
    return result;
}

} // namespace

RunResult runCommand(const std::string& executable, const std::vector<std::string>& arguments,
                     const RunOptions& options) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {};
    UniqueFd readEnd(fds[0]);
    UniqueFd writeEnd(fds[1]);
    if (ToolRuns::abandoned()) return {};
    const pid_t pid = spawnChild(executable, arguments, writeEnd.get(), options);
    writeEnd.reset();
    if (pid <= 0) return {};
    ::fcntl(readEnd.get(), F_SETFL, ::fcntl(readEnd.get(), F_GETFL) | O_NONBLOCK);
    Child child(pid);
    return collectOutput(child, readEnd, options);
}

std::string outputText(RunResult result) {
    if (result.end == RunEnd::outputLimit) return {};
    return std::move(result.output);
}

} // namespace quaymark
