#include "discovery/owner_homes.h"

#include "async/parallel_for.h"
#include "discovery/proc_readers.h"
#include "os/proc_root.h"
#include "os/proc_stat.h"
#include "os/user_folders.h"

#include <sys/stat.h>
#include <unordered_map>

namespace quaymark::PortScanner {

void addOwnerHomes(std::vector<ListeningPort>& ports, const OwnerLookup& ownerOf, const HomeLookup& homeOf) {
    // The owners side by side (each a read or two of the process file system); the homes one at
    // a time, as the password database may not be used from several threads.
    std::vector<int32_t> pids;
    std::unordered_map<int32_t, std::optional<uid_t>> owners;
    for (const auto& port : ports)
        if (owners.try_emplace(port.pid).second) pids.push_back(port.pid);
    auto found = parallelMap(pids, [&](int32_t pid) { return ownerOf(pid); });
    for (size_t i = 0; i < pids.size(); ++i)
        owners[pids[i]] = found[i];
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

void addOwnerHomes(std::vector<ListeningPort>& ports, const ProcStats& scanned) {
    // A socket's user is the one who made it. Only root may become another user afterwards, so
    // any other user is the process's own. A root socket in a process whose folder root owns is
    // taken for root's: a server that gave root up after binding and may not be dumped would need
    // its status read, for a home that only counts when it is also the server's folder.
    const auto ownerOf = [&](int32_t pid) -> std::optional<uid_t> {
        const auto user = scanned.socketUser(pid);
        if (!user) return processOwner(pid);
        if (*user != 0) return user;
        struct stat info {};
        if (::stat(procPath(pid, "").c_str(), &info) != 0) return std::nullopt;
        return info.st_uid;
    };
    addOwnerHomes(ports, ownerOf, passwordHomeOf);
}

} // namespace quaymark::PortScanner
