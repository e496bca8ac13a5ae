#include "discovery/user_folders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace quaymark {

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
        *found->pw_dir == '/')
        return found->pw_dir;
    return "/";
}

std::filesystem::path stateHome() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') return state;
    return homeFolder() / ".local/state";
}

} // namespace quaymark
