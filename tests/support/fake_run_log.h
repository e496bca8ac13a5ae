#pragma once

#include "os/proc_root.h"
#include "support/proc_text.h"
#include "support/temp_dir.h"

#include <cstdint>
#include <filesystem>

namespace quaymark::test {

// A /proc in which one process writes its output into `log`, as a command the app started does:
// the store finds a port's log by its process's output. Every other process is unknown there.
class FakeRunLog {
  public:
    FakeRunLog(int32_t pid, const std::filesystem::path& log) : root_(), scope_(root_.path().string()) {
        const std::string folder = std::to_string(pid);
        root_.write(folder + "/stat", statLine(pid, "node", 1));
        std::filesystem::create_directories(root_ / folder / "fd");
        std::filesystem::create_symlink(log, root_ / folder / "fd" / "1");
    }

  private:
    TempDir root_;
    ScopedProcRoot scope_;
};

} // namespace quaymark::test
