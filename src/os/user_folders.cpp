#include "os/user_folders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace quaymark {

namespace {

std::string_view withoutTrailingSlashes(std::string_view path) {
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return path;
}

// Whether a working folder is the absolute folder `folder` (trailing slashes aside).
bool isFolder(std::string_view path, std::string_view folder) {
    if (path.empty() || path.front() != '/') return false;
    return withoutTrailingSlashes(path) == withoutTrailingSlashes(folder);
}

// An XDG base folder: the variable when it holds an absolute path, else the default under home.
std::filesystem::path xdgFolder(const char* variable, const char* underHome) {
    if (const char* value = std::getenv(variable); value && *value == '/') return value;
    return homeFolder() / underHome;
}

} // namespace

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    return passwordHomeOf(::getuid()).value_or("/");
}

std::optional<std::string> passwordHomeOf(uid_t uid) {
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
        *found->pw_dir == '/')
        return found->pw_dir;
    return std::nullopt;
}

std::filesystem::path configHome() {
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}

std::filesystem::path stateHome() {
    return xdgFolder("XDG_STATE_HOME", ".local/state");
}

std::optional<std::filesystem::path> runtimeFolder() {
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    if (!folder || folder[0] != '/') return std::nullopt;
    return std::filesystem::path(folder);
}

bool isHomeFolder(std::string_view path) {
    // Asked for every port on every scan: no path is built where HOME answers.
    if (const char* home = std::getenv("HOME"); home && *home == '/') return isFolder(path, home);
    return isFolder(path, homeFolder().native());
}

bool isSessionRootFolder(std::string_view path, const std::optional<std::string>& ownerHome) {
    return path == "/" || isHomeFolder(path) || (ownerHome && isFolder(path, *ownerHome));
}

} // namespace quaymark
