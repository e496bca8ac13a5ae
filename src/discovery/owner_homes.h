#pragma once

#include "discovery/listening_port.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Whose session a listener belongs to: a root scan sees other users' servers, and each user's
// home is where that user's session starts programs, as this user's own home is.
namespace quaymark::PortScanner {

using OwnerLookup = std::function<std::optional<uid_t>(int32_t pid)>;
using HomeLookup = std::function<std::optional<std::string>(uid_t uid)>;

// Sets each record's `ownerHome`: the home of the user its process runs as. Each process and each
// user is looked up once; a record whose owner or home is not known gets none.
void addOwnerHomes(std::vector<ListeningPort>& ports, const OwnerLookup& ownerOf, const HomeLookup& homeOf);
class ProcStats;
// The same from the proc root and the password database.
void addOwnerHomes(std::vector<ListeningPort>& ports);
// The same, taking a process's user from the sockets the scan saw it hold where they tell it.
void addOwnerHomes(std::vector<ListeningPort>& ports, ProcStats& scanned);

} // namespace quaymark::PortScanner
