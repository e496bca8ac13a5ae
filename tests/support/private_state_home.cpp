// Linked into every test program: what the code under test notes in the user's state folder (stop
// notes, command logs) goes to a folder of the program's own, never to the home of whoever runs the
// tests. A test that needs another home still sets its own (TempHome).
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

class PrivateStateHome {
  public:
    PrivateStateHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quaymark-state-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        path_ = pattern;
        ::setenv("XDG_STATE_HOME", path_.c_str(), 1);
    }
    ~PrivateStateHome() {
        // A forked child that leaves through exit() must not take the folder from its parent.
        if (path_.empty() || ::getpid() != owner_) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

  private:
    std::filesystem::path path_;
    pid_t owner_ = ::getpid();
};

const PrivateStateHome privateStateHome;

} // namespace
