#pragma once

#include "os/proc_stat.h"
#include "os/unique_fd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The one place the process file system is read from. Tests point it at a folder of their own
// that mimics it; an empty or missing folder stands for a system without it.
namespace quaymark {

// "/proc" unless a test set another folder.
const std::string& procRoot();
// Not thread-safe: set before any work starts, as with the tool table.
void setProcRoot(std::string root);

// Whether the process file system can be read at the root (its uptime file is there).
bool procAvailable();

// <root>/<pid>/<entry>.
std::string procPath(int32_t pid, std::string_view entry);

// The whole of <root>/<pid>/<entry>; none for a PID of 0 or below, a process that is gone, or a
// file that cannot be read.
std::optional<std::string> readProcFile(int32_t pid, std::string_view entry);

// The whole of one of the kernel's generated tables, <root>/<pid>/<entry> (net/tcp). Each read of
// such a table walks the kernel's socket hash whole, however few lines it gives, so a read that
// ends short of the kernel's page-sized chunk is taken as the end instead of asking once more.
std::optional<std::string> readProcTable(int32_t pid, std::string_view entry);

// The whole of <root>/<entry>, for the system-wide files (uptime).
std::optional<std::string> readProcRootFile(std::string_view entry);

// The target of the link <root>/<pid>/<entry> (cwd, exe); none when it cannot be read. The kernel
// marks the target of a file or folder removed since with " (deleted)".
std::optional<std::string> readProcLink(int32_t pid, std::string_view entry);

// Whether a link's target bears the kernel's mark of a removed file or folder.
bool isDeletedTarget(std::string_view target);
// The path of a link's target, without that mark: what is shown and looked up.
std::string_view withoutDeletedMark(std::string_view target);

// The running executable's path (<root>/self/exe); none when it cannot be read.
std::optional<std::string> ownExecutablePath();

// Whether this process runs in a PID namespace below the system's first (a container's, or one
// `unshare --pid` made): processes outside it are beyond its view and its signals, whoever it
// runs as. False where that cannot be read.
bool inChildPidNamespace();

// Every process's PID: the numeric folders of the root.
std::vector<int32_t> procPids();

// One process's folder held open while several of its files are read: the process is looked up
// once, not once a file. Reads of a process that was gone (or of a PID of 0 or below) give none.
class ProcFolder {
  public:
    explicit ProcFolder(int32_t pid);

    std::optional<std::string> read(std::string_view entry) const;
    std::optional<std::string> link(std::string_view entry) const;
    // The folder's owner: the user the process acts as, or root for one that may not be dumped.
    std::optional<uid_t> owner() const;

  private:
    UniqueFd folder_;
};

// <root>/<pid>/stat, parsed; none when the process is gone or its stat does not parse.
std::optional<ProcStat> readProcStat(int32_t pid);

// The parent's PID from <root>/<pid>/stat; none when the process is gone.
std::optional<int32_t> procParentPid(int32_t pid);

// Sets the root for one scope and restores the previous one, for tests.
class ScopedProcRoot {
  public:
    explicit ScopedProcRoot(std::string root) : previous_(procRoot()) { setProcRoot(std::move(root)); }
    ~ScopedProcRoot() { setProcRoot(previous_); }
    ScopedProcRoot(const ScopedProcRoot&) = delete;
    ScopedProcRoot& operator=(const ScopedProcRoot&) = delete;

  private:
    std::string previous_;
};

} // namespace quaymark
