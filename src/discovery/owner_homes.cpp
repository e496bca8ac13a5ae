#include "discovery/owner_homes.h"

#include "os/proc_root.h"
#include "os/proc_stat.h"
#include "os/user_folders.h"

#include <sys/stat.h>
#include <unordered_map>

namespace quaymark::PortScanner {

void addOwnerHomes(std::vector<ListeningPort>& ports, const OwnerLookup& ownerOf, const HomeLookup& homeOf) {
    std::unordered_map<int32_t, std::optional<uid_t>> owners;
    std::unordered_map<uid_t, std::optional<std::string>> homes;
    for (auto& port : ports) {
        const auto [owner, freshOwner] = owners.try_emplace(port.pid);
        if (freshOwner) owner->second = ownerOf(port.pid);
        if (!owner->second) continue;
        const auto [home, freshHome] = homes.try_emplace(*owner->second);
        if (freshHome) home->second = homeOf(*owner->second);
        port.ownerHome = home->second;
    }
}

namespace {

// The user a process acts as: the owner of its folder, a single look. A process that may not be
// dumped has its folder owned by root whoever runs it, so for root its status says.
std::optional<uid_t> processOwner(int32_t pid) {
    struct stat info {};
    if (::stat(procPath(pid, "").c_str(), &info) != 0) return std::nullopt;
    if (info.st_uid != 0) return info.st_uid;
    const auto status = readProcFile(pid, "status");
    return status ? parseProcStatusUid(*status) : std::nullopt;
}

} // namespace

void addOwnerHomes(std::vector<ListeningPort>& ports) {
    addOwnerHomes(ports, processOwner, passwordHomeOf);
}

} // namespace quaymark::PortScanner
