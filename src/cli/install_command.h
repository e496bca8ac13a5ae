#pragma once

#include <optional>
#include <string>

namespace quaymark {

// "sudo ln -sf '<path>' /usr/local/bin/berthctl" with the path quoted for a POSIX shell.
std::string installCommandFor(const std::string& executablePath);

// What the install command links: the running executable (as the kernel names it) at its real
// path, with no link left in it; the installed location when it cannot be found.
std::string installTarget(const std::optional<std::string>& running);

} // namespace quaymark
