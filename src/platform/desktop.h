#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quaymark {

// The rest of the desktop: the default apps for URLs and files, and the running applications.
// Main thread only; opening never waits for the opened app.
class Desktop {
  public:
    struct RunningApplication {
        int32_t pid = 0;
        // The application bundle the process runs from, when it runs from one.
        std::optional<std::string> bundlePath;
        bool operator==(const RunningApplication&) const = default;
    };

    virtual ~Desktop() = default;

    // Opens the URL in the user's default app for its scheme (the browser for http and https).
    virtual void openURL(const std::string& url) = 0;
    // Opens the file in the default app for its type.
    virtual void openFile(const std::string& path) = 0;
    // Shows the file in the file manager.
    virtual void revealFile(const std::string& path) = 0;
    // The running applications, in a stable order.
    virtual std::vector<RunningApplication> runningApplications() = 0;
    // Brings the application's windows to the front.
    virtual void activate(const RunningApplication& app) = 0;
};

} // namespace quaymark
