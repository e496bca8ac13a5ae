/*
 * Rebuilds the command line a process listing shows from /proc cmdline bytes, falling back to the
 * bracketed kernel name when no arguments remain.
 */
#include "discovery/proc_command_line.h"

#include "discovery/unicode_text.h"

namespace quaymark {

std::string commandLineFromProc(std::string_view cmdline, std::string_view comm) {
    // Trailing NULs are dropped first, so the usual final terminator does not become a trailing
    // space.
    while (!cmdline.empty() && cmdline.back() == '\0')
        cmdline.remove_suffix(1);
    if (cmdline.empty()) return "[" + decodeUtf8Lossy(comm) + "]";
    std::string line(cmdline);
    for (char& c : line)
        if (c == '\0') c = ' ';
    return decodeUtf8Lossy(line);
}

} // namespace quaymark
