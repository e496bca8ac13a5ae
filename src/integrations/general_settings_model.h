#pragma once

#include "async/executor.h"
#include "ui/kit/timed_state.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quaymark {

class Defaults;
class PortStore;

// The settings window's General tab. Main thread only.
class GeneralSettingsModel {
  public:
    static constexpr const char* showWindowAtLaunchKey = "showWindowAtLaunch";
    static constexpr const char* showWebPreviewsKey = "showWebPreviews";

    static constexpr const char* launchAtLoginTitle = "Launch at login";
    static constexpr const char* showWindowAtLaunchTitle = "Open the window when Quaymark starts";
    static constexpr const char* webPreviewsTitle = "Website previews";
    static constexpr const char* webPreviewsFooter =
        "Thumbnails of each web server's home page. While the window is open, Quaymark loads each page in "
        "the background about once a minute \u2014 those requests appear in the server's log.";
    static constexpr const char* systemProcessesTitle = "Show system processes";
    static constexpr const char* systemProcessesFooter =
        "Apps and system services that listen on ports (started from \u201c/\u201d or your home folder). "
        "Off shows only dev servers.";
    static constexpr const char* commandLineLabel = "berthctl command";
    // The back-quoted parts are drawn as inline code.
    static constexpr const char* commandLineFooter =
        "Paste it in a terminal to use `berthctl ports`, `berthctl kill <port>` and `berthctl open <port>`.";

    enum class Section { launch, updates, webPreviews, systemProcesses, commandLine };

    struct Services {
        std::function<void()> copyInstallCommand = [] {};
        bool updatesConfigured = false;
    };

    GeneralSettingsModel(std::shared_ptr<PortStore> store, Defaults& defaults, Executor& executor,
                         Services services);
    ~GeneralSettingsModel();

    int height() const { return services_.updatesConfigured ? 540 : 440; }
    std::vector<Section> sections() const;

    bool launchAtLogin() const;
    void setLaunchAtLogin(bool on);
    bool showWindowAtLaunch() const;
    void setShowWindowAtLaunch(bool on);
    bool showWebPreviews() const;
    void setShowWebPreviews(bool on);
    bool showSystemProcesses() const;
    void setShowSystemProcesses(bool on);

    std::string copyTitle() const { return copied_ ? "Copied" : "Copy Install Command"; }
    // Copies at every press; the first press's reset ends "Copied".
    void copyInstallCommand();
    // Told when the copy title changes back.
    std::function<void()> onChange = [] {};

  private:
    std::shared_ptr<PortStore> store_;
    Defaults& defaults_;
    Services services_;
    bool copied_ = false;
    TimedState copiedShown_;
};

// Absent, or anything but a Boolean, counts as on.
bool defaultsFlag(const Defaults& defaults, const char* key);

} // namespace quaymark
