#pragma once

#include "platform/settings_file.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Changes of the settings file made while its lock could not be had (another process held it too
// long, or it cannot be locked): each such write puts its changes in a file of their own beside it
// (".<name>.pending-<order>-<process>-<n>"), never in place of another's, so none is lost however
// many write at once. Readers apply them over the file in the order of their names; the next writer
// that holds the lock puts them into the file and removes them. A new file's order comes after
// every one beside it, whatever the clock says (one set back between two writers does not put the
// later change first). One that cannot be read is kept aside, not removed.
namespace quaymark::PendingChanges {

// What the names of those files start with.
std::string prefix(const std::filesystem::path& file);
// Their names, oldest first.
std::vector<std::string> list(const std::filesystem::path& file);
// The name a file of changes added now takes: after all of `existing` (those beside the file now).
std::string nextName(const std::filesystem::path& file, const std::vector<std::string>& existing);
// Adds a file with the changes. `values` are the settings with the changes made: a reader that
// knows no form for a key whose items were edited takes its value from there. The reason when it
// cannot be written.
std::optional<std::string> add(const std::filesystem::path& file, const SettingsFile::Changes& changes,
                               const nlohmann::json& values);
struct Read {
    enum class State { gone, unreadable, read };
    State state = State::gone;
    SettingsFile::Changes changes; // when read
};
// The changes one of them holds: gone, cut short or damaged, not the user's to read, or read.
Read read(const std::filesystem::path& file, const std::string& name);
// Removes one; the reason when it cannot be (it stays).
std::optional<std::string> remove(const std::filesystem::path& file, const std::string& name);
// Moves one that cannot be read out of the way, as "<name>.pending-<...>.corrupt-<time>" (a name
// no reader lists); the name it took, or nothing with the reason.
std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file, const std::string& name,
                                               const std::string& time, std::string& why);

} // namespace quaymark::PendingChanges
