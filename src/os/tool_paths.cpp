#include "os/tool_paths.h"

#include "os/text_parsing.h"
#include "os/user_folders.h"

#include <cstdlib>

namespace quaymark {

namespace {

// The first `name` in a folder of $PATH. Only absolute folders count: a relative entry would
// make the answer depend on the folder the program was started in.
std::optional<std::string> onSearchPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return std::nullopt;
    for (auto folder : splitDroppingEmpty(path, ':')) {
        if (folder.front() != '/') continue;
        if (auto found = firstExecutablePath({std::string(folder) + "/" + name})) return found;
    }
    return std::nullopt;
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
    t.systemctl = {"/usr/bin/systemctl", "/bin/systemctl"};
    t.docker = {"/usr/local/bin/docker", "/opt/homebrew/bin/docker",
                (homeFolder() / ".orbstack/bin/docker").string(), "/usr/bin/docker"};
    // Snap and rootless installs put it elsewhere; the one the user's shell would run comes next.
    if (auto found = onSearchPath("docker")) t.docker.push_back(*found);
    t.brew = {"/opt/homebrew/bin/brew", "/usr/local/bin/brew", "/home/linuxbrew/.linuxbrew/bin/brew"};
    // Not /usr/bin/open: on Debian that may be the alternative for openvt.
    t.opener = {"/usr/bin/xdg-open"};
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
