#include "discovery/tool_paths.h"

#include "discovery/process_runner.h"

#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <unistd.h>

namespace quaymark {

namespace {

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) {
        std::string h = home;
        while (h.size() > 1 && h.back() == '/')
            h.pop_back();
        return h;
    }
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

ToolPaths& table() {
    static ToolPaths paths = ToolPaths::defaults();
    return paths;
}

} // namespace

ToolPaths ToolPaths::defaults() {
    ToolPaths t;
    t.lsof = {"/usr/sbin/lsof", "/usr/bin/lsof"};
    t.ps = {"/bin/ps"};
    t.launchctl = {"/bin/launchctl"};
    t.docker = {"/usr/local/bin/docker", "/opt/homebrew/bin/docker", homeFolder() + "/.orbstack/bin/docker",
                "/usr/bin/docker"};
    t.brew = {"/opt/homebrew/bin/brew", "/usr/local/bin/brew", "/home/linuxbrew/.linuxbrew/bin/brew"};
    t.opener = {"/usr/bin/open", "/usr/bin/xdg-open"};
    t.cloudflared = {"/opt/homebrew/bin/cloudflared", "/usr/local/bin/cloudflared", "/usr/bin/cloudflared"};
    t.ngrok = {"/opt/homebrew/bin/ngrok", "/usr/local/bin/ngrok", "/usr/bin/ngrok"};
    return t;
}

const ToolPaths& toolPaths() {
    return table();
}

void setToolPaths(ToolPaths paths) {
    table() = std::move(paths);
}

std::optional<std::string> toolPath(const std::vector<std::string> ToolPaths::*tool) {
    return firstExecutablePath(table().*tool);
}

} // namespace quaymark
