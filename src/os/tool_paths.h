#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quaymark {

// Where each external program is looked for, first executable wins. One table for the whole
// system; tests swap in folders of fake tools.
struct ToolPaths {
    std::vector<std::string> lsof;
    std::vector<std::string> ps;
    std::vector<std::string> launchctl;
    std::vector<std::string> systemctl;
    std::vector<std::string> docker; // home-relative candidates already expanded
    std::vector<std::string> brew;
    std::vector<std::string> opener; // opens a URL or file in the desktop's default app
    std::vector<std::string> cloudflared;
    std::vector<std::string> ngrok;

    static ToolPaths defaults();
};

// The table in force. Not thread-safe to change: tests set it before any work starts.
const ToolPaths& toolPaths();
void setToolPaths(ToolPaths paths);

// Lookups through the table.
std::optional<std::string> toolPath(const std::vector<std::string> ToolPaths::*tool);

// First path in the list that names an executable file.
std::optional<std::string> firstExecutablePath(const std::vector<std::string>& candidates);

// The container engine's command-line tool.
std::optional<std::string> dockerExecutable();

} // namespace quaymark
