/*
 * Picks a port's reported name by falling back from its container to its project to its display
 * name.
 */
#include "discovery/report_name.h"

namespace quaymark {

std::string reportName(const ListeningPort& port) {
    if (port.container) return *port.container;
    if (auto project = port.projectName(); project && !isGenericFolderName(*project)) return *project;
    return port.displayName();
}

} // namespace quaymark
