#pragma once

#include "discovery/listening_port.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace quaymark::PortScanner {

// Folds listening sockets, one at a time, into the scan's first records: one per command and
// port, named by the lowest PID that holds such a socket (pre-forked workers share the port), and
// exposed when any of its sockets is bound beyond the loopback. The other processes that hold
// one of that PID's own sockets (by inode; 0 when unknown) are its sharers. Both the lsof listing
// and the /proc one go through it, so they give the same records.
class ListenerRecords {
  public:
    void add(int32_t pid, const std::string& command, int64_t port, bool exposed, uint64_t inode = 0);
    // By port, then PID.
    std::vector<ListeningPort> sorted() &&;

  private:
    struct Folded {
        ListeningPort record;
        std::map<int32_t, std::set<uint64_t>> sockets; // every holder's known sockets
    };
    std::unordered_map<std::string, Folded> byKey_;
};

} // namespace quaymark::PortScanner
