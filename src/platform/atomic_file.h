#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quaymark {

// Writes the whole file or nothing: a temporary file in the same folder (created when missing),
// flushed to disk, then renamed over the old one, so a crash never leaves half a file. The new
// file gets the given permissions. A path that is a symbolic link is written through: the file it
// leads to is replaced (or made) and the link stays. Answers the reason on failure, nothing on success.
// beforeRename, when set, runs after the temporary file is complete (to stamp it, or to inject a fault);
// returning false abandons the write there, as a crash would. replaced, when set, is shown the
// file that was replaced (swapped out to another name) before it goes, so a writer can tell
// whether it was the file it read. Temporary files that writers which ended early left behind
// are removed once they are a minute old.
std::optional<std::string>
writeFileAtomically(const std::filesystem::path& path, const std::string& contents,
                    std::filesystem::perms permissions,
                    const std::function<bool(const std::filesystem::path& temporary)>& beforeRename = {},
                    const std::function<void(const std::filesystem::path& previous)>& replaced = {});

// Adds a new file with the contents in the same way, complete or not at all, never in place of
// one that exists (EEXIST); its temporary file is named as those of `temporariesOf`, a file in the
// same folder, so that its writers remove it once abandoned. Answers 0 or the error number.
int addFileAtomically(const std::filesystem::path& path, const std::string& contents,
                      std::filesystem::perms permissions, const std::filesystem::path& temporariesOf);

// Makes a new file with the contents, flushed to disk; fails (EEXIST) rather than touch a file that
// exists. Answers 0 or the error number; on failure no new file remains.
int writeNewFile(const std::filesystem::path& path, const std::string& contents,
                 std::filesystem::perms permissions);

// The file a symbolic link finally leads to when that is a regular file or nothing yet; otherwise
// (no link, a link to a folder or a device, a loop) the path itself.
std::filesystem::path linkedFile(const std::filesystem::path& path);

// Renames the file to the first free name of "<path><suffix>", "<path><suffix>-2", ...; never
// replaces a file that exists, even one made at the same moment by another process. Answers the
// new name, or nothing with the reason in `error`.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path, const std::string& suffix,
                                               std::string& error);
// The same, to "<stem>", "<stem>-2", ...
std::optional<std::filesystem::path> moveAsideAs(const std::filesystem::path& path,
                                                 const std::filesystem::path& stem, std::string& error);

} // namespace quaymark
