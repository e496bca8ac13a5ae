#include "store/tunnel_process.h"

#include "discovery/unicode_text.h"
#include "os/child_spawn.h"
#include "os/pidfd.h"
#include "os/unique_fd.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quaymark {

namespace {

constexpr size_t kChunk = 64 * 1024;
// After the tool has ended, at most this much output still buffered in the pipe is handed over.
constexpr size_t kDrainLimit = 1024 * 1024;

struct State {
    std::mutex mutex;
    pid_t pid = 0;
    bool reaped = false;   // from then on its process id may belong to another process
    bool released = false; // the owner is gone: no more callbacks
    std::function<void(std::string)> onOutput;
    std::function<void()> onExit;

    // Runs a callback unless the owner is gone; the owner waits for one in progress.
    template <class F> void deliver(F&& f) {
        std::lock_guard lock(mutex);
        if (!released) f();
    }
    void signal(int sig) {
        std::lock_guard lock(mutex);
        if (!reaped) ::kill(pid, sig);
    }
};

class SpawnedTunnelProcess final : public TunnelProcess {
  public:
    explicit SpawnedTunnelProcess(std::shared_ptr<State> state) : state_(std::move(state)) {}
    ~SpawnedTunnelProcess() override {
        {
            std::lock_guard lock(state_->mutex);
            state_->released = true;
        }
        // Nobody could stop it any more: a public tunnel must not outlive its owner.
        state_->signal(SIGTERM);
    }
    int32_t pid() const override { return state_->pid; }
    void terminate() override { state_->signal(SIGTERM); }

  private:
    std::shared_ptr<State> state_;
};

bool hasEnded(pid_t pid) {
    siginfo_t info{};
    const int r = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    return (r == 0 && info.si_pid == pid) || (r < 0 && errno == ECHILD);
}

// Reads the pipe until the tool ends, then hands over what is left and the exit.
void follow(std::shared_ptr<State> state, UniqueFd output) {
    const UniqueFd exitFd = openPidfd(state->pid);
    const int pidfd = exitFd.get();
    char buffer[kChunk];
    auto readChunk = [&]() -> ssize_t {
        const ssize_t n = ::read(output.get(), buffer, sizeof buffer);
        if (n > 0) {
            std::string text = decodeUtf8Lossy(std::string_view(buffer, static_cast<size_t>(n)));
            state->deliver([&] { state->onOutput(std::move(text)); });
        }
        return n;
    };
    for (;;) {
        pollfd fds[2];
        nfds_t count = 0;
        if (output) fds[count++] = {output.get(), POLLIN, 0};
        if (pidfd >= 0) fds[count++] = {pidfd, POLLIN, 0};
        // Without a process descriptor the exit is looked for ten times a second.
        const int ready = ::poll(fds, count, pidfd >= 0 ? -1 : 100);
        if (ready < 0 && errno != EINTR) break;
        if (output && fds[0].revents) {
            const ssize_t n = readChunk();
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) output.reset();
        }
        if (hasEnded(state->pid)) break;
    }
    if (output) {
        // A descendant may hold the pipe open: take only what is buffered now.
        ::fcntl(output.get(), F_SETFL, ::fcntl(output.get(), F_GETFL) | O_NONBLOCK);
        for (size_t drained = 0; drained < kDrainLimit;) {
            const ssize_t n = readChunk();
            if (n <= 0) break;
            drained += static_cast<size_t>(n);
        }
        output.reset();
    }
    {
        std::lock_guard lock(state->mutex);
        while (::waitpid(state->pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        state->reaped = true;
    }
    state->deliver([&] { state->onExit(); });
}

} // namespace

TunnelLaunch launchTunnelProcess(const std::string& path, const std::vector<std::string>& arguments,
                                 std::function<void(std::string)> onOutput, std::function<void()> onExit) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {nullptr, std::strerror(errno)};
    UniqueFd readEnd(pipeFds[0]);
    UniqueFd writeEnd(pipeFds[1]);
    ChildSpawn spawn;
    posix_spawn_file_actions_addopen(spawn.actions(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(spawn.actions(), writeEnd.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(spawn.actions(), writeEnd.get(), STDERR_FILENO);
    auto state = std::make_shared<State>();
    const int rc = spawn.spawn(&state->pid, path, arguments);
    writeEnd.reset();
    if (rc != 0) return {nullptr, std::strerror(rc)};
    state->onOutput = std::move(onOutput);
    state->onExit = std::move(onExit);
    auto process = std::make_shared<SpawnedTunnelProcess>(state);
    std::thread(follow, state, std::move(readEnd)).detach();
    return {std::move(process), {}};
}

} // namespace quaymark
