// Linked into every test program: what the code under test notes in the user's state folder (stop
// notes, command logs) goes to a folder of the program's own, never to the home of whoever runs the
// tests. A test that needs another home still sets its own (TempHome).
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

// "<pid>:<folder>" of the process that made the folder; a program that runs itself again under a
// session bus or a display of its own takes the folder over instead of making another.
const char kMadeBy[] = "QUAYMARK_TEST_STATE_HOME";

class PrivateStateHome {
  public:
    PrivateStateHome() {
        if (const char* made = std::getenv(kMadeBy)) {
            const std::string text = made;
            const auto colon = text.find(':');
            if (colon != std::string::npos) {
                path_ = text.substr(colon + 1);
                // Owned still after an exec of its own, or of the runner it hands itself to
                // (dbus-run-session), whose child it is then.
                const std::string maker = text.substr(0, colon);
                owns_ = maker == std::to_string(::getpid()) || maker == std::to_string(::getppid());
                ::setenv("XDG_STATE_HOME", path_.c_str(), 1);
                return;
            }
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "quaymark-state-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        path_ = pattern;
        owns_ = true;
        ::setenv("XDG_STATE_HOME", path_.c_str(), 1);
        ::setenv(kMadeBy, (std::to_string(::getpid()) + ":" + pattern).c_str(), 1);
    }
    ~PrivateStateHome() {
        // A forked child that leaves through exit() must not take the folder from its parent.
        if (!owns_ || path_.empty() || ::getpid() != owner_) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

  private:
    std::filesystem::path path_;
    bool owns_ = false;
    pid_t owner_ = ::getpid();
};

const PrivateStateHome privateStateHome;

} // namespace
