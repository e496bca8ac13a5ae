#include "discovery/process_runner.h"
#include "discovery/regex.h"
#include "discovery/unicode_text.h"
#include "os/unique_fd.h"
#include "store/log_tail.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quaymark {

namespace {

std::string snapshotFile(const std::string& path, int64_t maxBytes) {
    // The item itself: a symbolic link, a folder or a pipe is no log file.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
    // Checked again on what was opened, so an item swapped in meanwhile (a pipe that would
    // block the read) is refused too.
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (!file) return "";
    const int fd = file.get();
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return "";
    const off_t end = ::lseek(fd, 0, SEEK_END);
    const int64_t size = end < 0 ? 0 : static_cast<int64_t>(end);
    const int64_t start = size > maxBytes ? size - maxBytes : 0;
    (void)::lseek(fd, static_cast<off_t>(start), SEEK_SET);
    // One window's worth; what the file gained since the size was taken shows at the next poll.
    std::string bytes(static_cast<size_t>(maxBytes), '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    std::string text = decodeUtf8Lossy(bytes);
    // The window began inside a line: drop that partial first line.
    if (size > maxBytes) {
        if (const auto lf = text.find('\n'); lf != std::string::npos) text.erase(0, lf + 1);
    }
    return text;
}

} // namespace

std::string LogTail::snapshot(const LogSource& source, int64_t maxBytes) {
    if (const auto* file = std::get_if<LogSource::File>(&source.value))
        return snapshotFile(file->path, std::max<int64_t>(maxBytes, 0));
    const auto& docker = std::get<LogSource::Docker>(source.value);
    return outputText(runCommand(docker.path, {"logs", "--tail", containerLogLines, docker.container},
                                 {.mergeStderr = true, .timeout = containerTimeout}));
}

std::vector<std::string> LogTail::displayLines(std::string_view text) {
    // Colour and cursor sequences (CSI); other escapes stay as they are.
    static const Regex csi("\x1b\\[[0-9;?]*[A-Za-z]");
    std::string clean;
    clean.reserve(text.size());
    size_t from = 0;
    for (const auto& m : csi.findAll(text)) {
        clean.append(text.substr(from, m.begin - from));
        from = m.end;
    }
    clean.append(text.substr(from));

    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t lf = clean.find('\n', start);
        std::string line = clean.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
        // A carriage return before the line feed ends the line with it.
        if (lf != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (lf == std::string::npos) break;
        start = lf + 1;
    }
    if (lines.size() > displayedLines) lines.erase(lines.begin(), lines.end() - displayedLines);
    return lines;
}

} // namespace quaymark
