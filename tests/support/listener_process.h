#pragma once

#include "os/unique_fd.h"

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quaymark::test {

// A running test_listener: listens on the given addresses ("127.0.0.1:0", "[::1]:0", ...) from the
// given working folder, leading a process group of its own. Killed with its group and reaped when
// destroyed, unless it was reaped before.
class ListenerProcess {
  public:
    // `program` is a copy of test_listener under another name, or a program that runs it, when
    // given.
    ListenerProcess(const std::vector<std::string>& arguments, const std::filesystem::path& cwd = {},
                    const std::filesystem::path& program = {});
    ~ListenerProcess();
    ListenerProcess(const ListenerProcess&) = delete;
    ListenerProcess& operator=(const ListenerProcess&) = delete;

    pid_t pid() const { return pid_; }
    // The bound ports, in the order of the addresses.
    const std::vector<int>& ports() const { return ports_; }
    // Waits for the process to end and returns its raw wait status.
    int waitForExit();
    // Its children, while it runs.
    std::vector<pid_t> children() const;
    // It and its children, each held by a pidfd, to see them end.
    std::vector<UniqueFd> heldWithChildren() const;

  private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    std::vector<int> ports_;
};

// A TCP port on the loopback that nothing listens on right now.
int freeLoopbackPort();

} // namespace quaymark::test
