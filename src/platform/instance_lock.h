#pragma once

#include "os/unique_fd.h"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace quaymark {

// The lock that makes one process the running instance: a file (0600) locked with flock for its
// holder's whole life and naming its process. The kernel lets it go when the holder ends, however it
// ends, so a file left behind holds up no start. A holder whose file was deleted or replaced (a
// cleaner of the folder) takes it again with `take()`, made again as it was.
class InstanceLock {
  public:
    explicit InstanceLock(std::filesystem::path path) : path_(std::move(path)) {}
    // Lets the lock go, removing the file while it is still the one held.
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum class State {
        held,   // by this process, on the file now at the path
        busy,   // another process holds it
        failed, // it cannot be taken: error() says why
    };
    // Takes the lock, or, held already, makes sure the file at the path is still the one held and
    // takes the one there now (making it when it is gone) when it is not. Without waiting.
    State take();

    const std::filesystem::path& path() const { return path_; }
    const std::string& error() const { return error_; }
    // The process the file at the path names as its holder, when it names one.
    std::optional<pid_t> holder() const;

  private:
    std::filesystem::path path_;
    UniqueFd fd_;
    std::string error_;
};

} // namespace quaymark
