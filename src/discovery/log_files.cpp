#include "discovery/process_arguments.h"

#include "discovery/path_text.h"
#include "discovery/unicode_text.h"
#include "os/ascii.h"
#include "os/proc_root.h"
#include "os/unicode_library.h"
#include "os/unique_fd.h"
#include "os/user_folders.h"

#include <cerrno>
#include <fcntl.h>
#include <unicode/utf8.h>
#include <unistd.h>

namespace quaymark::ProcessArguments {

namespace {

constexpr size_t kTailCharacters = 60;
constexpr size_t kMaxNameBytes = 255; // NAME_MAX of the usual file systems
constexpr int kMostAncestors = 64;    // a server is never this deep below its run's command

bool startsWithLetterOrNumber(std::string_view character) {
    int32_t i = 0;
    UChar32 c = 0;
    U8_NEXT(reinterpret_cast<const uint8_t*>(character.data()), i, static_cast<int32_t>(character.size()), c);
    if (c < 0) return false;
    if (c < 0x80) return isAsciiAlphanumeric(static_cast<char>(c));
    const UnicodeLibrary* icu = unicodeLibrary();
    return icu && (icu->hasBinaryProperty(c, UCHAR_ALPHABETIC) ||
                   icu->intPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE);
}

// Letters and numbers of the command, every run of anything else one "-", no "-" at either
// end, as whole characters.
std::vector<std::string> sanitisedCharacters(const std::string& text) {
    std::vector<std::string> kept;
    for (std::string_view character : graphemeClusters(text)) {
        if (startsWithLetterOrNumber(character))
            kept.emplace_back(character);
        else if (kept.empty() || kept.back() != "-")
            kept.emplace_back("-");
    }
    while (!kept.empty() && kept.front() == "-")
        kept.erase(kept.begin());
    while (!kept.empty() && kept.back() == "-")
        kept.pop_back();
    return kept;
}

size_t byteCount(const std::vector<std::string>& characters) {
    size_t n = 0;
    for (const auto& c : characters)
        n += c.size();
    return n;
}

std::string joined(const std::vector<std::string>& characters) {
    std::string s;
    for (const auto& c : characters)
        s += c;
    return s;
}

} // namespace

std::filesystem::path logsDirectory() {
    return stateHome() / "quaymark" / "logs";
}

std::filesystem::path logFileURL(const std::string& cwd, const std::string& command) {
    // The root folder's "/" cannot be part of a file name; it names nothing there.
    std::string folderName = lastPathComponent(cwd);
    if (folderName == "/") folderName.clear();
    const std::string safeFolder = decodeUtf8Lossy(folderName);
    std::vector<std::string> folder;
    for (std::string_view c : graphemeClusters(safeFolder))
        folder.emplace_back(c);

    std::vector<std::string> tail = sanitisedCharacters(decodeUtf8Lossy(command));
    if (tail.size() > kTailCharacters) tail.erase(tail.begin(), tail.end() - kTailCharacters);

    // A name the file system refuses would make every launch fail: shorten the folder's part
    // first, then the front of the command's, whole characters at a time.
    const size_t fixed = 1 + 4; // "-" and ".log"
    while (!folder.empty() && fixed + byteCount(folder) + byteCount(tail) > kMaxNameBytes)
        folder.pop_back();
    while (!tail.empty() && fixed + byteCount(tail) > kMaxNameBytes)
        tail.erase(tail.begin());

    return logsDirectory() / (joined(folder) + "-" + joined(tail) + ".log");
}

std::optional<std::filesystem::path> runLog(int32_t pid) {
    const std::filesystem::path folder = logsDirectory();
    // The kernel names the file by its real path: a home reached through a link is another text.
    const auto inFolder = [&](const std::filesystem::path& file) {
        std::error_code error;
        return file.extension() == ".log" && (file.parent_path() == folder ||
                                              std::filesystem::equivalent(file.parent_path(), folder, error));
    };
    for (int step = 0; step < kMostAncestors && pid > 1; ++step) {
        for (const char* stream : {"fd/1", "fd/2"}) {
            const auto target = readProcLink(pid, stream);
            if (!target || isDeletedTarget(*target) || !target->starts_with('/')) continue;
            if (const std::filesystem::path file(*target); inFolder(file)) return file;
        }
        const auto parent = procParentPid(pid);
        if (!parent) break;
        pid = *parent;
    }
    return std::nullopt;
}

std::string readLogTail(const std::string& cwd, const std::string& command, int64_t bytes) {
    // Non-blocking: a FIFO in the log's place must not stall the caller.
    const UniqueFd file(::open(logFileURL(cwd, command).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file) return "";
    const int fd = file.get();
    off_t end = ::lseek(fd, 0, SEEK_END);
    if (end < 0) end = 0;
    const off_t window = static_cast<off_t>(bytes < 0 ? 0 : bytes);
    const off_t start = end > window ? end - window : 0;
    ::lseek(fd, start, SEEK_SET);

    std::string data;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data.append(buffer, static_cast<size_t>(n));
    }
    return decodeUtf8Lossy(data);
}

} // namespace quaymark::ProcessArguments
