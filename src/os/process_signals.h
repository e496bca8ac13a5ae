#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace quaymark {

// Signals to processes that were checked first. A process is held before it is checked, and
// every signal goes through the hold, so one that exits and whose PID is reused meanwhile is
// never the one signalled.
class ProcessSignals {
  public:
    class Process {
      public:
        virtual ~Process() = default;
        virtual int32_t pid() const = 0;
        // 0 when the signal was sent, else the errno. Signal 0 only asks whether it still runs.
        // A stop is noted first (stop_journal.h).
        virtual int send(int signal) = 0;
        // Its parent's PID, while it runs.
        virtual std::optional<int32_t> parentPID() = 0;
        // Blocking: waits up to `timeout` for it to end; whether it did. One that has exited but
        // is not yet collected by its parent counts as ended, though it still answers signals.
        virtual bool waitForExit(std::chrono::milliseconds timeout) = 0;
    };

    virtual ~ProcessSignals() = default;
    // The process running as pid now; nothing when there is none. PIDs of 1 and below are held
    // but never signalled (EPERM).
    virtual std::unique_ptr<Process> hold(int32_t pid) = 0;
};

// Holds processes with a pidfd; on a kernel without pidfds, signals go by PID.
class PidfdSignals final : public ProcessSignals {
  public:
    std::unique_ptr<Process> hold(int32_t pid) override;
    static PidfdSignals& shared();
};

} // namespace quaymark
