#include "cli/install_command.h"
#include "cli/command_line.h"
#include "os/proc_root.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace quaymark {

std::string installCommandFor(const std::string& executablePath) {
    std::string quoted = "'";
    for (char c : executablePath) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += "'";
    return "sudo ln -sf " + quoted + " /usr/local/bin/berthctl";
}

std::string installTarget(const std::optional<std::string>& running) {
    if (!running || running->empty()) return QUAYMARK_INSTALLED_EXECUTABLE;
    std::string path = *running;
    // The kernel marks an executable replaced since it started (a rebuild, an upgrade); the
    // link is for the one now at that place.
    std::error_code ec;
    if (isDeletedTarget(path) && !fs::exists(path, ec)) path = std::string(withoutDeletedMark(path));
    const fs::path real = fs::canonical(path, ec);
    return ec ? path : real.string();
}

std::string installCommandText() {
    return installCommandFor(installTarget(ownExecutablePath()));
}

} // namespace quaymark
