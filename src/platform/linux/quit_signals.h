#pragma once

#include "os/unique_fd.h"

#include <functional>
#include <memory>

class QSocketNotifier;

namespace quaymark {

// Turns SIGTERM, SIGINT and SIGHUP into a call on the main thread's event loop instead of the
// default abrupt end. The C handler only writes the signal number to a pipe; a socket notifier
// on the pipe's other end hands it to onSignal. One instance per process; once it is gone, the
// signals are ignored until the process ends.
class QuitSignals {
  public:
    explicit QuitSignals(std::function<void(int signal)> onSignal);
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // The signals handled, in the order they are installed.
    static constexpr int kSignals[] = {15, 2, 1};

  private:
    void drain();

    std::function<void(int)> onSignal_;
    UniqueFd readEnd_;
    UniqueFd writeEnd_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace quaymark
