#pragma once

#include "os/unique_fd.h"
#include "platform/page_capturer.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>

namespace quaymark {

// Captures pages through the quaymark-snapshot helper, so this process never loads a web engine.
// The helper is started on the first capture, reused while captures keep coming, and ended once
// none has come for `idle`. Every reply has a deadline; a helper that misses it is killed, and so
// is one whose processes grow past the memory ceiling, while it works or while it waits.
class SnapshotHelperCapturer final : public PageCapturer {
  public:
    struct Options {
        std::string helperPath = defaultHelperPath();
        std::chrono::milliseconds idle{std::chrono::seconds(30)};
        // Covers the helper's start, its own watchdog, the settle delay and the encoding.
        std::chrono::milliseconds replyTimeout{std::chrono::seconds(30)};
        // The most the helper and the web engine's processes may hold resident together: a few
        // times what an ordinary page takes (about 300 MiB). A page or image that needs more gives
        // no preview; past it between captures, the helper is ended and the page before blamed.
        uint64_t memoryCeiling = uint64_t{1} << 30;
        // How often that is looked at while a capture runs, and while the helper waits for one.
        std::chrono::milliseconds memoryCheck{100};
        std::chrono::milliseconds restCheck{std::chrono::seconds(1)};
    };

    SnapshotHelperCapturer() : SnapshotHelperCapturer(Options{}) {}
    explicit SnapshotHelperCapturer(Options options);
    ~SnapshotHelperCapturer() override;
    SnapshotHelperCapturer(const SnapshotHelperCapturer&) = delete;
    SnapshotHelperCapturer& operator=(const SnapshotHelperCapturer&) = delete;

    std::optional<PngImage> capture(const std::string& url) override;
    // Shuts the helper's channel and kills its process group; the helper is reaped by the capture
    // that waited on it, or by the idle watch.
    void abandon() override;

    // The helper's process id while one runs, else 0.
    pid_t helperPid() const;

    // quaymark-snapshot beside the running executable.
    static std::string defaultHelperPath();

  private:
    bool startHelper();
    void stopHelper(std::unique_lock<std::mutex>& lock, bool graceful);
    void watchIdle();
    std::optional<PngImage> exchange(const std::string& url);
    void reportGrowthAtRest() const;

    const Options options_;
    mutable std::mutex mutex_;
    std::mutex captureMutex_; // one capture at a time
    std::condition_variable wake_;
    pid_t pid_ = 0;
    UniqueFd socket_;
    std::chrono::steady_clock::time_point lastUse_;
    std::string lastUrl_; // the page the helper last loaded
    bool busy_ = false;
    bool closing_ = false;
    bool abandoned_ = false;
    std::thread idleThread_;
};

} // namespace quaymark
