#pragma once

#include "async/clock.h"
#include "async/executor.h"
#include "async/observed.h"
#include "async/task.h"
#include "platform/defaults.h"
#include "platform/page_capturer.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quaymark {

// Thumbnails of the home pages of local web servers, captured one at a time. The store owns one
// for its lifetime. Main thread only.
class WebPreviews : public std::enable_shared_from_this<WebPreviews> {
  public:
    struct Preview {
        PngImage image; // 640 pixels wide
        Date capturedAt;
        bool operator==(const Preview&) const = default;
    };
    using CapturerFactory = std::function<std::shared_ptr<PageCapturer>()>;

    static constexpr std::chrono::seconds recaptureAge{60};

    // The capturer is made on the first capture and kept.
    WebPreviews(Executor& executor, Clock& clock, Defaults& defaults, CapturerFactory makeCapturer);
    WebPreviews(const WebPreviews&) = delete;
    WebPreviews& operator=(const WebPreviews&) = delete;

    AlwaysObserved<std::map<int64_t, Preview>> previews; // the latest good thumbnail by port
    Observed<std::optional<int64_t>> capturing;          // the port being captured
    std::vector<int64_t> queue;                          // waiting, first served first, each once
    std::map<int64_t, Date> attemptedAt;                 // when each port's last capture started
    std::shared_ptr<PageCapturer> capturer;

    // The ports that may be shown, in display order: drops what belongs to others, and queues
    // those not tried in the last 60 seconds (when the setting is on).
    void refresh(const std::vector<int64_t>& ports);
    // Captures the port next, whatever its last attempt; the setting is not consulted.
    void refresh(int64_t port);
    // Starts the next capture unless one runs.
    void pump();
    // The app is quitting: the capture under way ends at once, and no other starts.
    void abandon();
    // Nothing shows the previews any more (the window closed): what waits is dropped, and none
    // starts after the capture under way until the next refresh.
    void pause();

    // The "showWebPreviews" setting: on unless a boolean false is stored.
    bool showWebPreviewsSetting() const { return showWebPreviewsSetting(defaults_); }
    static bool showWebPreviewsSetting(const Defaults& defaults);

    // The page a port's thumbnail shows.
    static std::string pageAddress(int64_t port);

  private:
    static Task<void> capture(std::shared_ptr<WebPreviews> self, std::shared_ptr<PageCapturer> capturer,
                              int64_t port);

    Executor& executor_;
    Clock& clock_;
    Defaults& defaults_;
    CapturerFactory makeCapturer_;
};

} // namespace quaymark
