#pragma once

#include <cerrno>
#include <unistd.h>
#include <utility>

namespace quaymark {

// Owns one file descriptor and closes it once; -1 owns nothing.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

    // Gives the descriptor up without closing it.
    int release() { return std::exchange(fd_, -1); }

    void reset(int fd = -1) {
        const int old = std::exchange(fd_, fd);
        if (old >= 0) ::close(old);
    }

    // Closes now: 0, or the error close reported (a write's error may show only here).
    int close() {
        const int old = std::exchange(fd_, -1);
        if (old < 0 || ::close(old) == 0) return 0;
        return errno;
    }

  private:
    int fd_ = -1;
};

} // namespace quaymark
