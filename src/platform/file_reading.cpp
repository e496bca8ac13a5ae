#include "platform/file_reading.h"

#include "os/unique_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quaymark {

namespace {

FileStamp stampOf(const struct stat& st) {
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
            static_cast<int64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

} // namespace

std::optional<FileStamp> fileStamp(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return stampOf(st);
}

FileContents readRegularFile(const std::filesystem::path& path, size_t maxBytes, UniqueFd* keepOpen) {
    FileContents contents;
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer.
    UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    const int fd = file.get();
    if (!file) {
        contents.state = errno == ENOENT ? FileContents::State::absent : FileContents::State::unreadable;
        return contents;
    }
    contents.state = FileContents::State::unreadable;
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        contents.stamp = stampOf(st);
        if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= maxBytes) {
            // Read to the end, not to the size seen: the file may be growing, and must still fit.
            std::string bytes;
            char chunk[65536];
            ssize_t n = 0;
            while (bytes.size() <= maxBytes &&
                   ((n = ::read(fd, chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR)))
                if (n > 0) bytes.append(chunk, static_cast<size_t>(n));
            if (n == 0 && bytes.size() <= maxBytes) {
                contents.bytes = std::move(bytes);
                contents.state = FileContents::State::read;
            }
        }
    }
    if (keepOpen) *keepOpen = std::move(file);
    return contents;
}

} // namespace quaymark
