#include "cli/install_command.h"
#include "cli/command_line.h"
#include "discovery/proc_root.h"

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
    std::string path = ownExecutablePath().value_or("");
    if (path.empty()) path = "/Applications/Quaymark.app/Contents/MacOS/Quaymark";
    return installCommandFor(path);
}

} // namespace quaymark
