#pragma once

#include "async/executor.h"
#include "platform/defaults.h"
#include "store/port_store.h"

#include <memory>

namespace quaymark {

// The running app's shell: owns the one store and the start-up sequence. Main thread only.
class AppDelegate : public std::enable_shared_from_this<AppDelegate> {
  public:
    // Where the store's platform services come from; all outlive the delegate.
    struct Environment {
        Executor& executor;
        Clock& clock;
        Defaults& defaults;
        LoginItems* loginItems = nullptr;
        Notifier* notifier = nullptr;
        Clipboard* clipboard = nullptr;
        Desktop* desktop = nullptr;
    };

    explicit AppDelegate(Environment environment);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The running delegate; empty until the app has started launching.
    static std::shared_ptr<AppDelegate> shared();

    // Made on first use: loads the stored state and starts the scan loop.
    std::shared_ptr<PortStore> store();

    // The start-up sequence, run once the event loop is up. Quit signals are handled before
    // the delegate exists (the app's entry installs them first).
    void finishLaunching();

  private:
    static std::weak_ptr<AppDelegate>& sharedReference();

    Environment environment_;
    std::shared_ptr<PortStore> store_;
};

} // namespace quaymark
