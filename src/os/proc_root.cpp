/*
 * Reads the process file system under a root folder kept in one function-local string, which tests
 * may replace. Paths are built as <root>/<pid>/<entry>; files are read whole, links through a
 * growing buffer, and the kernel's socket tables through a loop tuned to their chunked reads.
 * ProcFolder holds one process's folder open with O_PATH, so several entries are read relative to
 * it with openat and readlinkat.
 */
#include "os/proc_root.h"

#include "os/unique_fd.h"

#include "os/proc_stat.h"
#include "os/text_parsing.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quaymark {

namespace {

std::string& root() {
    static std::string folder = "/proc";
    return folder;
}

// The kernel hands a process's file (stat, cmdline, status) out whole to a read that has room for
// it, so a read that comes back short is the end: one read a file, not two.
std::optional<std::string> readWhole(int at, const char* path) {
    const UniqueFd fd(::openat(at, path, O_RDONLY | O_CLOEXEC));
    if (!fd) return std::nullopt;
    std::string data;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        data.append(buffer, static_cast<size_t>(n));
        // With the 16384-byte buffer, a read of 16384 bytes asks again, while a read of 900 bytes
        // ends the file, and so does a read of 0.
        if (static_cast<size_t>(n) < sizeof buffer) break;
    }
    return data;
}

std::optional<std::string> readWhole(const std::string& path) {
    return readWhole(AT_FDCWD, path.c_str());
}

std::optional<std::string> readLink(int at, const char* path) {
    std::string target(256, '\0');
    for (;;) {
        // readlinkat does not terminate the text and cuts it at the buffer's size, so a result
        // that fills the buffer may be cut: the buffer doubles, from 256 to 512, and it reads
        // again.
        const ssize_t n = ::readlinkat(at, path, target.data(), target.size());
        if (n < 0) return std::nullopt;
        if (static_cast<size_t>(n) < target.size()) {
            target.resize(static_cast<size_t>(n));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

std::optional<std::string> readLink(const std::string& path) {
    return readLink(AT_FDCWD, path.c_str());
}

} // namespace

const std::string& procRoot() {
    return root();
}

void setProcRoot(std::string folder) {
    root() = std::move(folder);
}

bool procAvailable() {
    // A root without a readable uptime file reads as a system without the process file system.
    return ::access((root() + "/uptime").c_str(), R_OK) == 0;
}

// An empty entry gives the process's folder itself with a trailing slash, which is how ProcFolder
// opens it.
std::string procPath(int32_t pid, std::string_view entry) {
    std::string path = root();
    path += '/';
    path += std::to_string(pid);
    path += '/';
    path += entry;
    return path;
}

std::optional<std::string> readProcFile(int32_t pid, std::string_view entry) {
    // PIDs of 0 and below are refused before any path is built.
    if (pid <= 0) return std::nullopt;
    return readWhole(procPath(pid, entry));
}

std::optional<std::string> readProcTable(int32_t pid, std::string_view entry) {
    // The kernel hands such a table out in pieces of at most its buffer, at least a page, less
    // the line that would not fit (a line is under 256 bytes): a piece shorter than that is the
    // last one.
    constexpr size_t kLastPieceBelow = 4096 - 256;
    if (pid <= 0) return std::nullopt;
    const UniqueFd fd(::open(procPath(pid, entry).c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return std::nullopt;
    std::string data;
    std::string buffer(65536, '\0');
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        data.append(buffer.data(), static_cast<size_t>(n));
        // kLastPieceBelow is 3840: a piece of 4000 bytes asks again, while one of 3000 or 0 bytes
        // ends the table.
        if (static_cast<size_t>(n) < kLastPieceBelow) break;
    }
    return data;
}

std::optional<std::string> readProcRootFile(std::string_view entry) {
    std::string path = root();
    path += '/';
    path += entry;
    return readWhole(path);
}

std::optional<std::string> readProcLink(int32_t pid, std::string_view entry) {
    if (pid <= 0) return std::nullopt;
    return readLink(procPath(pid, entry));
}

namespace {
constexpr std::string_view kDeletedMark = " (deleted)";
}

bool isDeletedTarget(std::string_view target) {
    return target.ends_with(kDeletedMark);
}

std::string_view withoutDeletedMark(std::string_view target) {
    // "/tmp/a (deleted)" gives "/tmp/a"; a target without the mark comes back as it is.
    if (isDeletedTarget(target)) target.remove_suffix(kDeletedMark.size());
    return target;
}

std::optional<std::string> ownExecutablePath() {
    return readLink(root() + "/self/exe");
}

bool inChildPidNamespace() {
    // The kernel gives the first PID namespace this fixed inode number, and no other one it.
    constexpr ino_t kFirstPidNamespace = 0xEFFFFFFCu;
    struct stat status {};
    // A stat that fails counts as the first namespace, so the answer is false.
    return ::stat((root() + "/self/ns/pid").c_str(), &status) == 0 && status.st_ino != kFirstPidNamespace;
}

std::vector<int32_t> procPids() {
    std::vector<int32_t> pids;
    DIR* folder = ::opendir(root().c_str());
    if (!folder) return pids;
    while (const dirent* entry = ::readdir(folder))
        if (const auto pid = parseInt32(entry->d_name); pid && *pid > 0) pids.push_back(*pid);
    ::closedir(folder);
    return pids;
}

ProcFolder::ProcFolder(int32_t pid)
    : folder_(pid > 0 ? ::open(procPath(pid, "").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC) : -1) {}

std::optional<std::string> ProcFolder::read(std::string_view entry) const {
    if (!folder_) return std::nullopt;
    // Copied to a std::string because a string_view need not end in a null byte.
    return readWhole(folder_.get(), std::string(entry).c_str());
}

std::optional<std::string> ProcFolder::link(std::string_view entry) const {
    if (!folder_) return std::nullopt;
    return readLink(folder_.get(), std::string(entry).c_str());
}

std::optional<uid_t> ProcFolder::owner() const {
    struct stat info {};
    // The owner is read from the held folder with fstat, not by looking the path up again.
    if (!folder_ || ::fstat(folder_.get(), &info) != 0) return std::nullopt;
    return info.st_uid;
}

std::optional<ProcStat> readProcStat(int32_t pid) {
    const auto text = readProcFile(pid, "stat");
    return text ? parseProcStat(*text) : std::nullopt;
}

std::optional<int32_t> procParentPid(int32_t pid) {
    const auto stat = readProcStat(pid);
    // The ppid is taken only from a stat that parses whole.
    return stat ? std::optional(stat->ppid) : std::nullopt;
}

} // namespace quaymark
