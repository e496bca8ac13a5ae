#pragma once

#include <filesystem>
#include <string_view>

namespace quaymark {

// The one rule for the user's folders, so every file of ours lands under the same home.

// The current user's home folder: $HOME when it is an absolute path, else the password entry's.
std::filesystem::path homeFolder();

// $XDG_CONFIG_HOME, or ~/.config when it is unset or not absolute.
std::filesystem::path configHome();

// $XDG_STATE_HOME, or ~/.local/state when it is unset or not absolute.
std::filesystem::path stateHome();

// Whether a working folder is the home folder (trailing slashes aside). A Linux session starts
// desktop programs and user services there, as macOS starts apps in "/".
bool isHomeFolder(std::string_view path);

// Where a session starts the programs it does not run for a project: "/" or the home folder.
bool isSessionRootFolder(std::string_view path);

} // namespace quaymark
