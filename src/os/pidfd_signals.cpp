/*
 * Implements ProcessSignals with a process held by pidfd: hold() opens one, and every signal,
 * liveness probe and exit wait then goes through it, so a reused PID is not reached. Where pidfds
 * are missing, the process keeps a descriptor of -1 and falls back to kill() by PID and to polling
 * whether it runs.
 */
#include "os/process_signals.h"

#include "os/pidfd.h"
#include "os/proc_root.h"
#include "os/process_signal.h"
#include "os/stop_journal.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace quaymark {

namespace {

class PidfdProcess final : public ProcessSignals::Process {
  public:
    PidfdProcess(int32_t pid, int fd) : pid_(pid), fd_(fd) {}
    int32_t pid() const override { return pid_; }

    int send(int signal) override {
        if (pid_ <= 1) return EPERM;
        if (isStopSignal(signal)) noteStop(pid_);
        // Both calls give -1 with errno set on failure, so either path returns the errno.
        int rc = fd_ ? static_cast<int>(syscall(SYS_pidfd_send_signal, fd_.get(), signal, nullptr, 0))
                     : ::kill(pid_, signal);
        return rc == 0 ? 0 : errno;
    }

    bool waitForExit(std::chrono::milliseconds timeout) override {
        if (fd_) return pidfdExitsWithin(fd_, timeout);
        const auto until = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            // Checked before the deadline, so a timeout of 0 still looks once; after that it
            // sleeps in 20 ms steps.
            if (!isProcessRunning(pid_)) return true;
            if (left.count() <= 0) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    std::optional<int32_t> parentPID() override {
        if (pid_ <= 1) return std::nullopt;
        auto parent = procParentPid(pid_);
        // Read first, then make sure the held process still runs: only then was it the one read.
        int alive = send(0);
        // EPERM still means a process answers under the PID.
        if (alive != 0 && alive != EPERM) return std::nullopt;
        return parent;
    }

  private:
    int32_t pid_;
    UniqueFd fd_;
};

} // namespace

std::unique_ptr<ProcessSignals::Process> PidfdSignals::hold(int32_t pid) {
    // Held without a descriptor: send() refuses it with EPERM before any system call.
    if (pid <= 1) return std::make_unique<PidfdProcess>(pid, -1);
    if (UniqueFd fd = openPidfd(pid)) return std::make_unique<PidfdProcess>(pid, fd.release());
    if (errno == ESRCH) return nullptr;
    // No pidfds on this kernel: the best left is the PID itself.
    if (::kill(pid, 0) != 0 && errno == ESRCH) return nullptr;
    return std::make_unique<PidfdProcess>(pid, -1);
}

PidfdSignals& PidfdSignals::shared() {
    static PidfdSignals signals;
    return signals;
}

} // namespace quaymark
