#include "discovery/proc_lookahead.h"

#include "discovery/text_parsing.h"

#include <fstream>
#include <sstream>
#include <string>

namespace quaymark {

namespace {

// The whole of /proc/<pid>/<name>; none when it cannot be read.
std::optional<std::string> readProcFile(int32_t pid, const char* name) {
    if (pid <= 0) return std::nullopt;
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + name, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::optional<int32_t> parseParentPid(std::string_view statText) {
    const auto close = statText.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    const auto words = splitWords(statText.substr(close + 1));
    if (words.size() < 2) return std::nullopt;
    return parseInt32(words[1]);
}

std::optional<int32_t> parentPidFromProc(int32_t pid) {
    const auto stat = readProcFile(pid, "stat");
    return stat ? parseParentPid(*stat) : std::nullopt;
}

bool mayRunArtisanServe(int32_t pid) {
    const auto commandLine = readProcFile(pid, "cmdline");
    if (!commandLine) return true; // unreadable or gone: let ps tell
    // ps shows the arguments joined by spaces and never makes up letters, so without "artisan"
    // here no word of its line can end in it.
    return commandLine->find("artisan") != std::string::npos;
}

} // namespace quaymark
