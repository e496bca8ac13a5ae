#include "discovery/project_detector.h"

#include "discovery/unicode_text.h"
#include "os/unique_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quaymark::ProjectDetector {

namespace {

constexpr off_t kMaxFileBytes = 512000;

// The text of a regular file, empty when it is too large, not UTF-8 or unreadable. Absent when
// nothing but a folder is there. A FIFO, socket or device counts as present but is never read,
// so it cannot block the caller.
std::optional<std::string> readProjectFile(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return std::nullopt;
    if (!S_ISREG(info.st_mode) || info.st_size >= kMaxFileBytes) return std::string();

    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file) return std::string();
    const int fd = file.get();
    // Swapped for something else since the check: read only a regular file.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::string();
    std::string data;
    char buffer[65536];
    bool failed = false;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed = true;
        if (n <= 0) break;
        data.append(buffer, static_cast<size_t>(n));
        if (static_cast<off_t>(data.size()) >= kMaxFileBytes) break; // grew while we read
    }
    if (failed || static_cast<off_t>(data.size()) >= kMaxFileBytes) return std::string();
    // Not UTF-8: the lossy decoding changes it.
    if (decodeUtf8Lossy(data) != data) return std::string();
    return data;
}

} // namespace

std::vector<Suggestion> suggestions(const std::filesystem::path& folder) {
    Files files;
    for (const std::string& name : probedFiles)
        if (auto text = readProjectFile(folder / name)) files.emplace(name, std::move(*text));
    return detect(files);
}

} // namespace quaymark::ProjectDetector
