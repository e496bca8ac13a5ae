#include "discovery/owner_homes.h"

#include "discovery/proc_readers.h"
#include "os/proc_root.h"
#include "os/proc_stat.h"
#include "os/user_folders.h"

#include <unordered_map>

namespace quaymark::PortScanner {

void addOwnerHomes(std::vector<ListeningPort>& ports, const OwnerLookup& ownerOf, const HomeLookup& homeOf) {
    // The owners were read with the scan's other reads of each process; the homes one at a time,
    // as the password database may not be used from several threads.
    std::unordered_map<int32_t, std::optional<uid_t>> owners;
    for (const auto& port : ports)
        if (const auto [owner, fresh] = owners.try_emplace(port.pid); fresh)
            owner->second = ownerOf(port.pid);
    std::unordered_map<uid_t, std::optional<std::string>> homes;
    for (auto& port : ports) {
        const auto& owner = owners[port.pid];
        if (!owner) continue;
        const auto [home, freshHome] = homes.try_emplace(*owner);
        if (freshHome) home->second = homeOf(*owner);
        port.ownerHome = home->second;
    }
}

namespace {

// The user a process acts as, from the owner of its folder. A process that may not be dumped has
// its folder owned by root whoever runs it, so for root its status says.
std::optional<uid_t> ownerFrom(int32_t pid, std::optional<uid_t> folderOwner) {
    if (!folderOwner || *folderOwner != 0) return folderOwner;
    const auto status = readProcFile(pid, "status");
    return status ? parseProcStatusUid(*status) : std::nullopt;
}

std::optional<uid_t> processOwner(int32_t pid) {
    return ownerFrom(pid, ProcFolder(pid).owner());
}

} // namespace

void addOwnerHomes(std::vector<ListeningPort>& ports) {
    addOwnerHomes(ports, processOwner, passwordHomeOf);
}

void addOwnerHomes(std::vector<ListeningPort>& ports, ProcStats& scanned) {
    // A socket's user is the one who made it. Only root may become another user afterwards, so
    // any other user is the process's own. A root socket in a process whose folder root owns is
    // taken for root's: a server that gave root up after binding and may not be dumped would need
    // its status read, for a home that only counts when it is also the server's folder.
    const auto ownerOf = [&](int32_t pid) -> std::optional<uid_t> {
        const auto user = scanned.socketUser(pid);
        if (user && *user != 0) return user;
        return user ? scanned.folderOwner(pid) : ownerFrom(pid, scanned.folderOwner(pid));
    };
    addOwnerHomes(ports, ownerOf, passwordHomeOf);
}

} // namespace quaymark::PortScanner
