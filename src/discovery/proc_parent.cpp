/*
 * Reads a process's parent PID from its stat text, taken straight from /proc/<pid>/stat. The
 * search starts after the last ")" because comm may hold spaces and parentheses; the second word
 * after it is the parent PID.
 */
#include "discovery/proc_parent.h"

#include "discovery/text_parsing.h"

#include <fstream>
#include <sstream>
#include <string>

namespace quaymark {

std::optional<int32_t> parseParentPid(std::string_view statText) {
    const auto close = statText.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    const auto words = splitWords(statText.substr(close + 1));
    if (words.size() < 2) return std::nullopt;
    return parseInt32(words[1]);
}

std::optional<int32_t> parentPidFromProc(int32_t pid) {
    if (pid <= 0) return std::nullopt;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return parseParentPid(text.str());
}

} // namespace quaymark
