#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <system_error>

namespace quaymark {

// The one rule for the user's folders, so every file of ours lands under the same home.

// The current user's home folder: $HOME when it is an absolute path, else the password entry's.
std::filesystem::path homeFolder();

// A user's home folder as the password database names it; none for an unknown user or one
// without an absolute home.
std::optional<std::string> passwordHomeOf(uid_t uid);

// $XDG_CONFIG_HOME, or ~/.config when it is unset or not absolute.
std::filesystem::path configHome();

// $XDG_STATE_HOME, or ~/.local/state when it is unset or not absolute.
std::filesystem::path stateHome();

// The user's own folder for sockets and locks, the one place every copy of the app looks for
// them: $XDG_RUNTIME_DIR when it is set to an absolute path, else "quaymark-<uid>" in /tmp (never
// $TMPDIR, which may differ from one program of the session to the next). Made (0700) when missing. Refused
// when it belongs to another user or others may write in it, where anyone could take our names: nothing then,
// and `why` (when given) says what is wrong.
std::optional<std::filesystem::path> runtimeFolder(std::string* why = nullptr);

// Makes the folder and those missing above it, each only the user may enter (0700), as the base
// folders' rule asks of the folders an application makes; folders that exist stay as they are.
std::error_code makeUserFolders(const std::filesystem::path& folder);

// Whether a working folder is the home folder (trailing slashes aside). A Linux session starts
// desktop programs and user services there, as macOS starts apps in "/".
bool isHomeFolder(std::string_view path);

// Where a session starts the programs it does not run for a project: "/", the home folder or, when
// given, the home of the user the program runs as.
bool isSessionRootFolder(std::string_view path, const std::optional<std::string>& ownerHome = std::nullopt);

} // namespace quaymark
