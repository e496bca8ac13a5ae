#include "platform/instance_lock.h"

#include "os/text_parsing.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quaymark {

namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the descriptor is the file now at the path.
bool isAt(int fd, const std::filesystem::path& path) {
    struct stat held {
    }, there{};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &there) == 0 && sameFile(held, there);
}

} // namespace

InstanceLock::~InstanceLock() {
    if (fd_ && isAt(fd_.get(), path_)) ::unlink(path_.c_str());
}

InstanceLock::State InstanceLock::take() {
    if (fd_ && isAt(fd_.get(), path_)) return State::held;
    // A lock on a file no longer at the path holds nothing.
    fd_.reset();
    const auto failed = [this](const std::string& why) {
        error_ = path_.string() + ": " + why;
        return State::failed;
    };
    // A holder that ends removes its file, maybe between this opening it and locking it: the lock
    // counts only on the file at the path once it is taken.
    for (int tries = 0; tries < 10; ++tries) {
        // Without blocking or following a link: nothing put in its place can stall or redirect a start.
        UniqueFd fd(::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
        if (!fd) return failed(std::strerror(errno));
        struct stat status {};
        if (::fstat(fd.get(), &status) != 0) return failed(std::strerror(errno));
        if (!S_ISREG(status.st_mode)) return failed("not a plain file");
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR) continue;
            if (errno == EWOULDBLOCK) return State::busy;
            return failed(std::strerror(errno));
        }
        if (!isAt(fd.get(), path_)) continue;
        // Private, as it is made, also where an older copy made it for everyone to read.
        ::fchmod(fd.get(), S_IRUSR | S_IWUSR);
        const std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(fd.get(), 0) != 0 ||
            ::pwrite(fd.get(), pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
            error_ = path_.string() + ": " + std::strerror(errno); // it is held all the same
        else
            error_.clear();
        fd_ = std::move(fd);
        return State::held;
    }
    return State::busy;
}

std::optional<pid_t> InstanceLock::holder() const {
    const UniqueFd fd(::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd) return std::nullopt;
    char text[32] = {};
    const ssize_t n = ::read(fd.get(), text, sizeof text - 1);
    if (n <= 0) return std::nullopt;
    std::string_view line(text, static_cast<size_t>(n));
    line = line.substr(0, line.find('\n'));
    const auto pid = parseInt32(line);
    if (!pid || *pid <= 0) return std::nullopt;
    return static_cast<pid_t>(*pid);
}

} // namespace quaymark
