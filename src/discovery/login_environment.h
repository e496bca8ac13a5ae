#pragma once

#include "discovery/job_environment.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace quaymark {

// Long enough for start-up files that load a version manager.
inline constexpr std::chrono::seconds kLoginShellTimeout{10};

// What a command the app starts in the login shell finds in its environment: `shell -ilc` run as
// a launch runs it (with the app's environment, in a session of its own, no terminal), printing
// its own environment. Blocking, within `timeout`; none when the shell told nothing readable.
std::optional<Environment> readLoginEnvironment(const std::string& shell,
                                                std::chrono::milliseconds timeout = kLoginShellTimeout);

// The environment in the output of such a run: the NUL-ended entries after the marker that comes
// before them (start-up files may print first). None without the marker.
std::optional<Environment> parseLoginEnvironment(std::string_view output);

// The login shell's environment, read once, when first needed, and shared by every thread that
// asks. Where the shell told nothing, this process's own environment stands for it: the shell
// starts from that.
class LoginEnvironment {
  public:
    using Reader = std::function<std::optional<Environment>()>;
    explicit LoginEnvironment(Reader read) : read_(std::move(read)) {}

    // Blocking: reads it the first time, or waits for the reading under way.
    const Environment& get();
    // Reads it the first time, but none while another thread reads it.
    const Environment* getUnlessReading();

  private:
    enum class State { unread, reading, read };
    // Reads it; called with the state just set to reading, and the lock let go.
    void readNow();

    Reader read_;
    std::mutex mutex_;
    std::condition_variable done_;
    State state_ = State::unread;
    Environment value_;
};

// This process's own environment.
Environment ownEnvironment();

} // namespace quaymark
