#pragma once

#include "os/unique_fd.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace quaymark {

// Enough of a file's status to notice that it was replaced or edited since it was last seen.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of what the path names (links followed); nothing when there is nothing there.
std::optional<FileStamp> fileStamp(const std::filesystem::path& path);

struct FileContents {
    enum class State { absent, unreadable, read };
    State state = State::absent;
    std::string bytes;              // when read
    std::optional<FileStamp> stamp; // of the file opened, when there is one
};

// Reads a regular file of at most maxBytes without ever blocking on what the path names (a FIFO,
// a device): anything else, anything larger, or an error other than absence is unreadable. With
// `keepOpen`, the file opened stays open there.
FileContents readRegularFile(const std::filesystem::path& path, size_t maxBytes,
                             UniqueFd* keepOpen = nullptr);

} // namespace quaymark
