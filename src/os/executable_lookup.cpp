/*
 * Picks the first candidate path that names an executable regular file, and looks Docker up
 * through the tool paths.
 */
#include "os/tool_paths.h"

#include <sys/stat.h>
#include <unistd.h>

namespace quaymark {

std::optional<std::string> firstExecutablePath(const std::vector<std::string>& candidates) {
    for (const auto& path : candidates) {
        // Empty entries are skipped, and directories fail S_ISREG even with their search bit set.
        struct stat st {};
        if (!path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            access(path.c_str(), X_OK) == 0)
            return path;
    }
    return std::nullopt;
}

std::optional<std::string> dockerExecutable() {
    return toolPath(&ToolPaths::docker);
}

} // namespace quaymark
