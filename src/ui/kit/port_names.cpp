#include "ui/kit/port_names.h"

#include <filesystem>

namespace quaymark {

std::string programTitle(const ListeningPort& port) {
    auto project = port.projectName();
    if (project && !isGenericFolderName(*project)) return *project;
    return port.displayName();
}

std::string hostAppName(const ListeningPort& port) {
    if (!port.hostApp) return {};
    std::filesystem::path path(*port.hostApp);
    // A bundle path given with a trailing slash still names the bundle.
    if (!path.has_filename()) path = path.parent_path();
    return path.stem().string();
}

} // namespace quaymark
