#include "platform/atomic_file.h"

#include "platform/unique_fd.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace quaymark {

namespace {
std::string reason(int error, const fs::path& path) {
    return path.string() + ": " + std::strerror(error);
}

int writeAll(int fd, const std::string& contents) {
    const char* data = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}
} // namespace

std::optional<std::string> writeFileAtomically(const fs::path& path, const std::string& contents,
                                               fs::perms permissions,
                                               const std::function<bool(const fs::path&)>& beforeRename) {
    fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return reason(ec.value(), folder);

    std::string temporary = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
    UniqueFd file(::mkstemp(temporary.data()));
    if (!file) return reason(errno, folder);
    int error = writeAll(file.get(), contents);
    if (!error && ::fchmod(file.get(), static_cast<mode_t>(permissions)) != 0) error = errno;
    if (!error && ::fsync(file.get()) != 0) error = errno;
    if (const int closeError = file.close(); closeError && !error) error = closeError;
    if (!error && beforeRename && !beforeRename(temporary)) return reason(EINTR, path);
    if (!error && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(temporary.c_str());
        return reason(error, path);
    }
    // Make the rename itself durable.
    if (const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir)
        ::fsync(dir.get());
    return std::nullopt;
}

} // namespace quaymark
