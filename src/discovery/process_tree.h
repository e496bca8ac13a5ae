#pragma once

#include "discovery/listening_port.h"

#include <vector>

namespace quaymark::PortScanner {

// The scan's last pass: sets `agent` and `hostApp` on each record from the process tree.
void annotateHostAppsAndAgents(std::vector<ListeningPort>& ports);

} // namespace quaymark::PortScanner
