#pragma once

#include "discovery/proc_net_tcp.h"

#include <optional>
#include <vector>

namespace quaymark {

// The listening TCP sockets of this process's network namespace as the kernel's socket
// diagnostics answer (what ss asks): the same sockets, owners and inodes as the tcp tables, but
// the kernel walks only its table of listeners, where each read of a tcp table walks every
// socket bucket of the machine. None where the kernel does not answer.
std::optional<std::vector<TcpListener>> diagListeners();

} // namespace quaymark
