#include "discovery/process_signal.h"

#include "discovery/proc_root.h"
#include "discovery/text_parsing.h"

#include <cerrno>
#include <csignal>

namespace quaymark {

bool isSignallablePid(int32_t pid) {
    return pid > 1;
}

int signalProcess(int32_t pid, int sig) {
    if (!isSignallablePid(pid)) return EPERM;
    return ::kill(pid, sig) == 0 ? 0 : errno;
}

bool isProcessRunning(int32_t pid) {
    const int probe = signalProcess(pid, 0);
    if (probe != 0 && probe != EPERM) return false;
    if (const auto stat = readProcFile(pid, "stat")) {
        // "pid (comm) state ..."; comm may hold spaces and parentheses.
        const auto close = stat->rfind(')');
        const auto words =
            splitWords(std::string_view(*stat).substr(close == std::string::npos ? 0 : close + 1));
        if (!words.empty() && words[0] == "Z") return false;
    }
    return true;
}

} // namespace quaymark
