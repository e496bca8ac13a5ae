#include "discovery/proc_lookahead.h"

#include "discovery/proc_root.h"
#include "discovery/text_parsing.h"

namespace quaymark {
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
