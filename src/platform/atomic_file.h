#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quaymark {

// Writes the whole file or nothing: a temporary file in the same folder (created when missing),
// flushed to disk, then renamed over the old one, so a crash never leaves half a file. The new
// file gets the given permissions. Answers the reason on failure, nothing on success.
// beforeRename, when set, runs after the temporary file is complete (fault injection in tests);
// returning false abandons the write there, as a crash would.
std::optional<std::string>
writeFileAtomically(const std::filesystem::path& path, const std::string& contents,
                    std::filesystem::perms permissions,
                    const std::function<bool(const std::filesystem::path& temporary)>& beforeRename = {});

} // namespace quaymark
