#include "cli/install_command.h"
#include "cli/command_line.h"

#include <filesystem>
#include <system_error>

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

std::string installCommandText() {
    std::error_code error;
    std::string path = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error || path.empty()) path = "/Applications/Quaymark.app/Contents/MacOS/Quaymark";
    return installCommandFor(path);
}

} // namespace quaymark
