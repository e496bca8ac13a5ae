#pragma once

#include "platform/settings_file.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Changes of the settings file made while its lock could not be had (another process held it too
// long, or it cannot be locked): each such write puts its changes in a file of their own beside it
// (".<name>.pending-<time>-<process>-<n>"), never in place of another's, so none is lost however
// many write at once. Readers apply them over the file, oldest first; the next writer that holds
// the lock puts them into the file and removes them.
namespace quaymark::PendingChanges {

// What the names of those files start with.
std::string prefix(const std::filesystem::path& file);
// Their names, oldest first.
std::vector<std::string> list(const std::filesystem::path& file);
// Adds a file with the changes. `values` are the settings with the changes made: a reader that
// knows no form for a key whose items were edited takes its value from there. The reason when it
// cannot be written.
std::optional<std::string> add(const std::filesystem::path& file, const SettingsFile::Changes& changes,
                               const nlohmann::json& values);
// The changes one of them holds; nothing when it is gone or cannot be read.
std::optional<SettingsFile::Changes> read(const std::filesystem::path& file, const std::string& name);
void remove(const std::filesystem::path& file, const std::string& name);

} // namespace quaymark::PendingChanges
