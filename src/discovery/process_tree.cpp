#include "discovery/process_tree.h"

namespace quaymark::PortScanner {

void annotateHostAppsAndAgents(std::vector<ListeningPort>&) {}

} // namespace quaymark::PortScanner
