#pragma once

#include "async/observed.h"
#include "ui/kit/timed_state.h"

#include <memory>
#include <optional>
#include <string>

namespace quaymark {

class PortStore;

// The window's error banner: shows the store's error and clears it 8 seconds after it appeared,
// unless it changed meanwhile. The 8 seconds run only while the window is on screen: the panel
// shows the same error and has no timer, so a closed window must not clear it. A message that lasts
// (writes of the settings fail) stays until it ends or is dismissed. Main thread only.
class ErrorBannerModel {
  public:
    static constexpr const char* kSymbol = "exclamationmark.triangle.fill";
    static constexpr const char* kDismissSymbol = "xmark";
    static constexpr const char* kDismissHelp = "Dismiss";
    static constexpr int kMaxWidth = 520;

    explicit ErrorBannerModel(std::shared_ptr<PortStore> store);
    ErrorBannerModel(const ErrorBannerModel&) = delete;
    ErrorBannerModel& operator=(const ErrorBannerModel&) = delete;

    PortStore& store() const { return *store_; }
    // The store's error in its display form: it quotes commands and names from outside.
    std::optional<std::string> message() const;
    void dismiss();
    // The window was shown or hidden (closed, minimised). Hiding stops the timer; showing again
    // gives the message still there its full time.
    void setWindowShown(bool shown);
    bool isTiming() const { return shown_.isRunning(); }
    // Grows each time a new message shows, so the symbol bounces once per message.
    int bounces() const { return bounces_; }

  private:
    void messageChanged();
    void startTimer();

    std::shared_ptr<PortStore> store_;
    Subscription subscription_;
    TimedState shown_;
    int bounces_ = 0;
    bool windowShown_ = false;
};

} // namespace quaymark
