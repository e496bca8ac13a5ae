#include "platform/snapshot_helper_capturer.h"

#include "os/proc_root.h"

#include "os/child_spawn.h"
#include "os/wait_time.h"
#include "platform/process_group_memory.h"
#include "snapshot/protocol.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace quaymark {

namespace {

using SteadyClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// After its input closes, how long the helper may take to end before it is signalled.
constexpr auto kExitGrace = 3s;
// Between SIGTERM and SIGKILL.
constexpr auto kTerminateGrace = 1s;
constexpr size_t kMaxReplyLine = 64;
constexpr size_t kMaxAddress = 8192;

// A page address goes on one line of the protocol: no control characters.
bool isSendable(const std::string& url) {
    if (url.empty() || url.size() > kMaxAddress) return false;
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

// Reads up to `size` bytes before the deadline; 0 at end of input, -1 on failure, at the deadline,
// or once `givingUp` says so (asked after every wait, and no wait is longer than `every`).
template <class GivingUp>
ssize_t readBefore(int fd, char* buffer, size_t size, SteadyClock::time_point deadline,
                   std::chrono::milliseconds every, GivingUp givingUp) {
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const auto wake = std::min(deadline, SteadyClock::now() + every);
        const int ready = poll(&p, 1, pollTimeout(wake));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || givingUp()) return -1;
        if (ready == 0) {
            if (SteadyClock::now() >= deadline) return -1;
            continue;
        }
        const ssize_t n = ::read(fd, buffer, size);
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

bool sendAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Waits for our child to end, up to the deadline, leaving it unreaped: while it is a zombie its
// process id, and so its process group id, cannot be taken by another process.
bool endedBefore(pid_t pid, SteadyClock::time_point deadline) {
    for (;;) {
        siginfo_t info{};
        const int r = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if ((r == 0 && info.si_pid == pid) || (r < 0 && errno == ECHILD)) return true;
        if (SteadyClock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
}

} // namespace

SnapshotHelperCapturer::SnapshotHelperCapturer(Options options) : options_(std::move(options)) {
    idleThread_ = std::thread([this] { watchIdle(); });
}

SnapshotHelperCapturer::~SnapshotHelperCapturer() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    idleThread_.join();
    std::unique_lock lock(mutex_);
    stopHelper(lock, true);
}

std::string SnapshotHelperCapturer::defaultHelperPath() {
    const auto self = ownExecutablePath();
    if (!self) return "quaymark-snapshot";
    return (std::filesystem::path(*self).parent_path() / "quaymark-snapshot").string();
}

pid_t SnapshotHelperCapturer::helperPid() const {
    std::lock_guard lock(mutex_);
    return pid_;
}

std::optional<PngImage> SnapshotHelperCapturer::capture(const std::string& url) {
    if (!isSendable(url)) return std::nullopt;
    std::lock_guard one(captureMutex_);
    pid_t running;
    {
        std::lock_guard lock(mutex_);
        if (closing_ || abandoned_) return std::nullopt;
        busy_ = true;
        running = pid_;
    }
    // A helper that grew past the ceiling since its last capture, sooner than the watch at rest
    // looked, is ended before this page loads: the blame stays with the page before.
    const bool grown = running > 0 && GroupMemoryWatch(running).residentBytes() > options_.memoryCeiling;
    {
        std::unique_lock lock(mutex_);
        if (grown && pid_ == running) {
            reportGrowthAtRest();
            stopHelper(lock, false);
        }
        if (closing_ || abandoned_ || (pid_ == 0 && !startHelper())) {
            busy_ = false;
            return std::nullopt;
        }
        lastUrl_ = url;
    }
    std::optional<PngImage> image = exchange(url);
    {
        std::unique_lock lock(mutex_);
        busy_ = false;
        lastUse_ = SteadyClock::now();
        // A helper that broke the protocol or missed its deadline is not trusted again.
        if (!image.has_value() && !socket_) stopHelper(lock, false);
    }
    wake_.notify_all();
    return image;
}

// Called with mutex_ held.
void SnapshotHelperCapturer::reportGrowthAtRest() const {
    std::fprintf(stderr,
                 "quaymark: the preview of %s went on growing after its capture, past %llu MiB; the "
                 "preview helper was ended\n",
                 lastUrl_.c_str(), static_cast<unsigned long long>(options_.memoryCeiling >> 20));
}

// Called with mutex_ held.
bool SnapshotHelperCapturer::startHelper() {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
    UniqueFd ours(fds[0]);
    UniqueFd helpers(fds[1]);
    ChildSpawn spawn;
    posix_spawn_file_actions_adddup2(spawn.actions(), helpers.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(spawn.actions(), helpers.get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(spawn.actions(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Its own process group, so the web engine's processes end with it.
    spawn.ownProcessGroup();
    pid_t pid = 0;
    const int rc = spawn.spawn(&pid, options_.helperPath, {});
    helpers.reset();
    if (rc != 0) return false;
    pid_ = pid;
    socket_ = std::move(ours);
    lastUse_ = SteadyClock::now();
    wake_.notify_all();
    return true;
}

// Called with mutex_ held; releases it while waiting for the helper to end. A graceful stop gives
// the helper time to end by itself once its input closes.
void SnapshotHelperCapturer::stopHelper(std::unique_lock<std::mutex>& lock, bool graceful) {
    const pid_t pid = std::exchange(pid_, 0);
    socket_.reset(); // the helper ends at the end of its input
    if (pid <= 0) return;
    // Quitting waits for nobody.
    if (abandoned_) graceful = false;
    lock.unlock();
    if (!graceful || !endedBefore(pid, SteadyClock::now() + kExitGrace)) {
        ::kill(-pid, SIGTERM);
        if (!endedBefore(pid, SteadyClock::now() + kTerminateGrace)) ::kill(-pid, SIGKILL);
    }
    // Whatever of the engine outlived the helper goes with its group, then the helper is reaped.
    ::kill(-pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    lock.lock();
}

// One request and its reply. On a broken exchange the socket is dropped (socket_ closed), which
// tells capture() to end the helper.
std::optional<PngImage> SnapshotHelperCapturer::exchange(const std::string& url) {
    int fd;
    pid_t pid;
    {
        std::lock_guard lock(mutex_);
        fd = socket_.get();
        pid = pid_;
    }
    bool overCeiling = false;
    GroupMemoryWatch memory(pid);
    auto lastLook = SteadyClock::now();
    auto givingUp = [&] {
        // Reading the process table costs more than a read, so it is done only now and then.
        if (SteadyClock::now() - lastLook < options_.memoryCheck) return false;
        lastLook = SteadyClock::now();
        overCeiling = memory.residentBytes() > options_.memoryCeiling;
        return overCeiling;
    };
    auto broken = [&]() -> std::optional<PngImage> {
        if (overCeiling)
            std::fprintf(stderr, "quaymark: the preview of %s needed more than %llu MiB; given up\n",
                         url.c_str(), static_cast<unsigned long long>(options_.memoryCeiling >> 20));
        std::lock_guard lock(mutex_);
        socket_.reset();
        return std::nullopt;
    };
    if (fd < 0 || !sendAll(fd, url + "\n")) return broken();

    const auto deadline = SteadyClock::now() + options_.replyTimeout;
    std::string line;
    char c;
    while (line.size() <= kMaxReplyLine) {
        if (readBefore(fd, &c, 1, deadline, options_.memoryCheck, givingUp) != 1) return broken();
        if (c == '\n') break;
        line.push_back(c);
    }
    if (line.size() > kMaxReplyLine) return broken();
    const std::string imageTag = std::string(snapshot::kImageReply) + " ";
    const std::string failTag = std::string(snapshot::kFailReply) + " ";
    if (line.rfind(failTag, 0) == 0) return std::nullopt;
    if (line.rfind(imageTag, 0) != 0) return broken();
    char* end = nullptr;
    const std::string digits = line.substr(imageTag.size());
    const long length = std::strtol(digits.c_str(), &end, 10);
    if (digits.empty() || *end != '\0' || length <= 0 || length > snapshot::kMaxImageBytes) return broken();

    PngImage image(static_cast<size_t>(length));
    size_t done = 0;
    while (done < image.size()) {
        const ssize_t n = readBefore(fd, reinterpret_cast<char*>(image.data() + done), image.size() - done,
                                     deadline, options_.memoryCheck, givingUp);
        if (n <= 0) return broken();
        done += static_cast<size_t>(n);
    }
    return image;
}

void SnapshotHelperCapturer::abandon() {
    {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
        // A capture waiting on the channel wakes to its end at once.
        if (socket_) ::shutdown(socket_.get(), SHUT_RDWR);
        // Unreaped while pid_ is set, so the group is still the helper's.
        if (pid_ > 0) ::kill(-pid_, SIGKILL);
    }
    wake_.notify_all();
}

// Ends the helper once it has waited `idle` for a capture, or sooner when its processes grow past
// the ceiling meanwhile (a page's script or worker that went on after the capture).
void SnapshotHelperCapturer::watchIdle() {
    std::unique_lock lock(mutex_);
    std::optional<GroupMemoryWatch> memory; // of the waiting helper, made afresh after each capture
    SteadyClock::time_point watchedAfter;   // the use of the helper it was made after
    SteadyClock::time_point nextLook;
    while (!closing_) {
        if (pid_ == 0 || busy_) {
            memory.reset();
            wake_.wait(lock);
            continue;
        }
        const auto now = SteadyClock::now();
        const auto due = lastUse_ + options_.idle;
        if (abandoned_ || now >= due) {
            stopHelper(lock, true);
            continue;
        }
        // A capture (or a new helper) since the watch was made, which this thread may have slept
        // through: what that page left running is looked for at once.
        if (memory && watchedAfter != lastUse_) memory.reset();
        if (memory && now < nextLook) {
            wake_.wait_until(lock, std::min(due, nextLook));
            continue;
        }
        nextLook = now + options_.restCheck;
        const pid_t pid = pid_;
        // Nothing loads while the helper waits, so new members are looked for only now and then.
        if (!memory) {
            memory.emplace(pid, 30);
            watchedAfter = lastUse_;
        }
        // Reading the process table is slow enough not to hold up a capture that starts meanwhile.
        lock.unlock();
        const uint64_t bytes = memory->residentBytes();
        lock.lock();
        if (bytes > options_.memoryCeiling && pid_ == pid && !busy_) {
            reportGrowthAtRest();
            stopHelper(lock, false);
        }
    }
}

} // namespace quaymark
