#pragma once

#include "os/unique_fd.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quaymark {

// The advisory lock (flock) that every process writing one file takes, on a lock file of its own
// beside it (".<name>.lock"), with a count of the writes made under it: a writer that finds the
// count moved on knows someone else wrote the file since, even where the file's status looks the
// same as before (a time stamp of coarse grain). Where that lock file cannot be used, the lock is
// the folder's own (with no count).
class WriteLock {
  public:
    // Takes the lock for the file, making the lock file (and its folder) when missing and `make`
    // says so; while another process holds it, waits as long as `keepWaiting` says yes. Nothing
    // when it gave up (`error` empty) or when the lock file is not there or cannot be locked
    // (`error` says why).
    static std::optional<WriteLock> take(const std::filesystem::path& file, bool make,
                                         const std::function<bool()>& keepWaiting, std::string& error);
    // The count as the lock file holds it now, read without the lock; 0 when there is none.
    static uint64_t peekWrites(const std::filesystem::path& file);

    WriteLock(WriteLock&&) = default;
    WriteLock& operator=(WriteLock&&) = default;
    ~WriteLock() = default; // closing the lock file lets the lock go

    // The count of the writes made under the lock so far.
    uint64_t writes() const { return writes_; }
    // One more write made under the lock.
    void counted();

    static std::filesystem::path lockFile(const std::filesystem::path& file);

  private:
    WriteLock(UniqueFd fd, uint64_t writes) : fd_(std::move(fd)), writes_(writes) {}

    UniqueFd fd_;
    uint64_t writes_ = 0;
};

} // namespace quaymark
