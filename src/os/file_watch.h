#pragma once

#include "os/unique_fd.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace quaymark {

// Lets one thread wait until a file has been replaced or written by anyone, or until another
// thread wakes it. The file's folder is watched (inotify), so a file replaced by a rename is still
// followed; a folder that does not exist yet is watched once `watch()` is called after it was made.
// Files of the folder whose names start with `alsoNamed` count as the file too.
class FileWatch {
  public:
    explicit FileWatch(std::filesystem::path file, std::string alsoNamed = {});
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Watches the folder when it exists and is not watched yet; whether it is watched.
    bool watch();
    // Any thread: the current or the next wait returns at once.
    void wake();

    struct Woken {
        bool woken = false;       // by wake()
        bool fileChanged = false; // written and closed, renamed in or out, or removed
    };
    // Waits until woken, until the file changes, or until the time is up (no limit: forever).
    Woken wait(std::optional<std::chrono::milliseconds> limit = std::nullopt);

  private:
    bool readEvents();

    std::filesystem::path file_;
    std::string alsoNamed_;
    UniqueFd inotify_;
    UniqueFd wake_;
    int watch_ = -1;
};

} // namespace quaymark
