#pragma once

#include <string>
#include <string_view>

namespace quaymark {

// The command line as the process listing shows it: the NUL-separated arguments joined by
// spaces (an empty argument gives two spaces), bad UTF-8 replaced; "[comm]" when it is empty, as
// for a kernel thread or a zombie.
std::string commandLineFromProc(std::string_view cmdline, std::string_view comm);

} // namespace quaymark
