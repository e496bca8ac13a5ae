#include "os/user_folders.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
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

// What keeps the folder from holding our sockets and locks, made first when missing: another
// user's folder, or one others may write in, lets them take or replace what we put there.
std::optional<std::string> notPrivate(const std::filesystem::path& folder, bool followLink) {
    const auto failed = [&folder] { return folder.string() + ": " + std::strerror(errno); };
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return failed();
    struct stat status {};
    if ((followLink ? ::stat(folder.c_str(), &status) : ::lstat(folder.c_str(), &status)) != 0)
        return failed();
    if (!S_ISDIR(status.st_mode)) return folder.string() + " is not a folder";
    if (status.st_uid != ::geteuid())
        return folder.string() + " belongs to UID " + std::to_string(status.st_uid) + ", not to you (UID " +
               std::to_string(::geteuid()) + ")";
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        return folder.string() + " may be written by other users (mode " + mode + ")";
    }
    return std::nullopt;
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

std::optional<std::filesystem::path> runtimeFolder(std::string* why) {
    std::string refused;
    if (const char* set = std::getenv("XDG_RUNTIME_DIR"); set && *set == '/') {
        struct stat status {};
        const bool there = ::stat(set, &status) == 0;
        const auto problem = notPrivate(set, true);
        if (!problem) return std::filesystem::path(set);
        refused = "XDG_RUNTIME_DIR: " + *problem;
        // Gone and not to be made again: a copy started before may still hold its names there,
        // and another folder would not find it.
        if (!there) {
            if (why) *why = refused;
            return std::nullopt;
        }
        refused += "; ";
    }
    // Not $TMPDIR: a session may give each of its programs a temporary folder of its own, and a
    // start that looked there would not find the copy that runs.
    const std::filesystem::path folder =
        std::filesystem::path("/tmp") / ("quaymark-" + std::to_string(::geteuid()));
    const auto problem = notPrivate(folder, false);
    if (!problem) return folder;
    if (why) *why = refused + *problem;
    return std::nullopt;
}

std::error_code makeUserFolders(const std::filesystem::path& folder) {
    std::error_code error;
    if (folder.empty() || std::filesystem::is_directory(folder, error)) return {};
    if (const auto above = folder.parent_path(); !above.empty() && above != folder)
        if ((error = makeUserFolders(above))) return error;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {errno, std::generic_category()};
    if (!std::filesystem::is_directory(folder, error))
        return error ? error : std::make_error_code(std::errc::not_a_directory);
    return {};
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
