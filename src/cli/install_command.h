#pragma once

#include <string>

namespace quaymark {

// "sudo ln -sf '<path>' /usr/local/bin/berthctl" with the path quoted for a POSIX shell.
std::string installCommandFor(const std::string& executablePath);

} // namespace quaymark
