#pragma once

#include <filesystem>

namespace quaymark {

// The current user's home folder: $HOME when it is an absolute path, else the password entry's.
std::filesystem::path homeFolder();

// $XDG_STATE_HOME, or ~/.local/state when it is unset or not absolute.
std::filesystem::path stateHome();

} // namespace quaymark
