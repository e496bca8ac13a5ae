#pragma once

#include "discovery/listening_port.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// The listening TCP sockets with the processes that hold them, read from the process file system
// (see proc_root.h) without running lsof: the kernel's tcp and tcp6 tables give the listening
// sockets by inode, and the descriptors of every process whose descriptors may be read give
// their holders. The records are those the lsof listing gives for the same sockets.
namespace quaymark::PortScanner {

struct ProcListing {
    std::vector<ListeningPort> ports;
    // Listening sockets of other users that no readable process holds: a privileged lsof may
    // still name their processes.
    bool othersUnseen = false;
};

class ListenerHolders;
class ProcStats;

// Whether procListeners() can answer here: a look at the tables, without reading them.
bool procListenersAvailable();

// None when neither table can be read. `stats`: the scan's records, kept for its later steps;
// `holders`: where the last scan found the sockets, none to read every process's descriptors.
std::optional<ProcListing> procListeners(ProcStats* stats = nullptr, ListenerHolders* holders = nullptr);

// The other processes that hold one of the sockets `pid` holds listening on `port`, of those
// whose descriptors may be read, ascending. Every process is read, whatever an earlier scan
// remembered: for a stop, which must reach a pre-forked server's parent that bound its socket
// after the scans had read it.
std::vector<int32_t> socketSharers(int32_t pid, int64_t port);

// The owners (UIDs) of the sockets that listen on the port, as the kernel lists them, whether
// or not any process holding them may be looked into; one per socket. Empty when none listens or
// the kernel's lists cannot be read.
std::vector<uid_t> listenerOwners(int64_t port);

// The command as lsof prints a kernel name under a UTF-8 locale: printable characters as they
// are, "\b", "\f", "\n", "\r", "\t" and "\\" escaped, other control characters as "^X", and any
// other byte that is no printable character as "\xNN".
std::string listingCommandText(std::string_view name);

} // namespace quaymark::PortScanner
