#include "platform/write_lock.h"

#include "os/text_parsing.h"
#include "os/user_folders.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace quaymark {

namespace {
// Another writer holds the lock for one write of the file at most; looking again this often costs
// nothing while it does.
constexpr auto kRetry = std::chrono::milliseconds(5);

uint64_t readCount(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    std::string_view count(text, static_cast<size_t>(n));
    while (!count.empty() && isSpace(count.back()))
        count.remove_suffix(1);
    const auto parsed = parseInt64(count);
    return parsed && *parsed > 0 ? static_cast<uint64_t>(*parsed) : 0;
}

// Opens the lock file beside the file or, when that one cannot be used (a folder stands there,
// another user's file, a link, a folder the user cannot write in), the file's folder itself, whose
// lock every copy of the user's finds the same whatever its environment.
UniqueFd openLockFile(const fs::path& file, int flags, std::string& error) {
    const fs::path path = WriteLock::lockFile(file);
    UniqueFd fd(::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
    struct stat status {};
    if (fd && (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))) {
        fd = UniqueFd();
        errno = EISDIR;
    }
    if (fd || errno == ENOENT) {
        if (!fd) error = path.string() + ": " + std::strerror(errno);
        return fd;
    }
    error = path.string() + ": " + std::strerror(errno);
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    fd = UniqueFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) return fd;
    error += ", nor " + folder.string() + ": " + std::strerror(errno);
    return fd;
}
} // namespace

fs::path WriteLock::lockFile(const fs::path& file) {
    return file.parent_path() / ("." + file.filename().string() + ".lock");
}

uint64_t WriteLock::peekWrites(const fs::path& file) {
    std::string error;
    const UniqueFd fd = openLockFile(file, O_RDONLY, error);
    return fd ? readCount(fd.get()) : 0;
}

std::optional<WriteLock> WriteLock::take(const fs::path& file, bool make,
                                         const std::function<bool()>& keepWaiting, std::string& error) {
    const fs::path path = lockFile(file);
    if (make && !path.parent_path().empty()) (void)makeUserFolders(path.parent_path());
    UniqueFd fd = openLockFile(file, O_RDWR | (make ? O_CREAT : 0), error);
    if (!fd) return std::nullopt;
    error.clear();
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            error = path.string() + ": " + std::strerror(errno);
            return std::nullopt;
        }
        if (!keepWaiting()) return std::nullopt;
        std::this_thread::sleep_for(kRetry);
    }
    const uint64_t writes = readCount(fd.get());
    return WriteLock(std::move(fd), writes);
}

void WriteLock::counted() {
    ++writes_;
    const std::string text = std::to_string(writes_) + "\n";
    // A count that cannot be written only costs the next writer a needless read of the file.
    if (::pwrite(fd_.get(), text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) return;
    [[maybe_unused]] const int truncated = ::ftruncate(fd_.get(), static_cast<off_t>(text.size()));
}

} // namespace quaymark
