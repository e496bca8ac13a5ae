#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace quaymark::fuzz {

// A folder of this fuzz process's own, in memory where the system offers it, emptied on each
// call so every input starts from nothing.
inline std::filesystem::path emptyScratchFolder(const std::string& name) {
    namespace fs = std::filesystem;
    static const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path folder = base / ("quaymark-fuzz-" + name + "-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    return folder;
}

} // namespace quaymark::fuzz
