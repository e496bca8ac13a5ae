#pragma once

#include "platform/desktop.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quaymark {

// Desktop over the opener program of the tool table (xdg-open), started detached on a background
// job so the caller never waits for it, and never stopped: it may run the app it opens. Running applications
// come from /proc.
class OpenerDesktop : public Desktop {
  public:
    using Background = std::function<void(std::function<void()>)>;
    // The application bundle an executable belongs to, if any.
    using BundleOf = std::function<std::optional<std::string>(std::string_view executablePath)>;

    // `background` runs a blocking job off the calling thread; by default a detached thread.
    // Without `bundleOf`, no running application has a bundle.
    explicit OpenerDesktop(Background background = {}, BundleOf bundleOf = {});

    void openURL(const std::string& url) override;
    void openFile(const std::string& path) override;
    void revealFile(const std::string& path) override;
    std::vector<RunningApplication> runningApplications() override;
    // Core has no window system to raise windows in; the desktop session's adapter overrides this.
    void activate(const RunningApplication& app) override;

    // True for text that starts with a URL scheme ("http:", "https:", "mailto:" ...), so the
    // opener never reads it as one of its own options.
    static bool hasScheme(const std::string& url);

  private:
    void runOpener(std::string argument);
    Background background_;
    BundleOf bundleOf_;
};

} // namespace quaymark
