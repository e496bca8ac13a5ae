// Parsers of `lsof -F` field output: one field per line, its first character naming it.
#include "discovery/listener_records.h"
#include "discovery/port_scanner.h"
#include "os/text_parsing.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace quaymark::PortScanner {

namespace {

bool isLoopbackHost(std::string_view host) {
    // An IPv4-mapped address is the IPv4 address it maps (lsof names it so; other listings may not).
    constexpr std::string_view kMapped = "[::ffff:";
    if (host.starts_with(kMapped) && host.ends_with(']'))
        host = host.substr(kMapped.size(), host.size() - kMapped.size() - 1);
    return host.starts_with("127.") || host == "[::1]" || host == "localhost";
}

} // namespace

// Only 1 to 65535 is accepted: "0", "70000" or non-numeric text gives none.
std::optional<int64_t> parsePortNumber(std::string_view text) {
    const auto number = parseInt64(text);
    if (!number || *number < 1 || *number > 65535) return std::nullopt;
    return number;
}

// Records are folded by command and port, so "node" on 3000 from several PIDs makes one record
// under the key "node:3000". Exposure is ORed over every add. sockets keeps each PID's inodes so
// that sorted can find shared sockets.
void ListenerRecords::add(int32_t pid, const std::string& command, int64_t port, bool exposed,
                          uint64_t inode) {
    ListeningPort fresh;
    fresh.pid = pid;
    fresh.command = command;
    fresh.port = port;
    std::string key = command + ":" + std::to_string(port);
    auto found = byKey_.find(key);
    if (found == byKey_.end()) {
        found = byKey_.emplace(std::move(key), Folded{std::move(fresh), {}}).first;
    } else if (found->second.record.pid > pid) {
        // Pre-forked workers share the port: the record names the lowest PID.
        fresh.isExposed = found->second.record.isExposed;
        found->second.record = std::move(fresh);
    }
    found->second.record.isExposed = found->second.record.isExposed || exposed;
    // The PID gets an entry even when no inode is known, so the record's own PID always has a set.
    auto& held = found->second.sockets[pid];
    if (inode != 0) held.insert(inode);
}

// For each record, another PID counts as sharing when it holds at least one inode the record's PID
// holds. If PID 100 and PID 101 both hold inode 5, 101 lands in record 100's sharingPIDs. Records
// are then ordered by port, then PID, then command. This works on an rvalue because the records
// are moved out.
std::vector<ListeningPort> ListenerRecords::sorted() && {
    std::vector<ListeningPort> records;
    records.reserve(byKey_.size());
    for (auto& [key, folded] : byKey_) {
        ListeningPort& record = folded.record;
        const auto& own = folded.sockets[record.pid];
        for (const auto& [pid, held] : folded.sockets)
            if (pid != record.pid &&
                std::any_of(held.begin(), held.end(), [&](uint64_t inode) { return own.count(inode); }))
                record.sharingPIDs.push_back(pid);
        records.push_back(std::move(record));
    }
    std::sort(records.begin(), records.end(), [](const ListeningPort& a, const ListeningPort& b) {
        return std::tie(a.port, a.pid, a.command) < std::tie(b.port, b.pid, b.command);
    });
    return records;
}

// lsof -F prints a p line for each process, then its c line, then d and n lines for each file. The
// values read are carried from line to line until the next p.
std::vector<ListeningPort> parseListeners(std::string_view output) {
    std::optional<int32_t> pid;
    std::string command;
    uint64_t inode = 0; // a socket's device field is its inode
    ListenerRecords records;

    for (auto line : splitDroppingEmpty(output, '\n')) {
        const char field = line.front();
        const std::string_view value = line.substr(1);
        if (field == 'p') {
            pid = parseInt32(value);
            // A new process drops the last process's inode so it is never paired with this one's
            // names.
            inode = 0;
        } else if (field == 'c') {
            command = std::string(value);
        } else if (field == 'd') {
            const auto number = parseInt64(value);
            inode = number && *number > 0 ? static_cast<uint64_t>(*number) : 0;
        } else if (field == 'n') {
            // The inode is consumed, so a d line pairs with at most one n line.
            const uint64_t socket = std::exchange(inode, 0);
            // Names under a PID that failed to parse are skipped.
            if (!pid) continue;
            // The last colon is used because IPv6 hosts contain colons: "[::1]:8080" splits into
            // "[::1]" and "8080".
            const auto colon = value.rfind(':');
            if (colon == std::string_view::npos) continue;
            const auto port = parsePortNumber(value.substr(colon + 1));
            if (!port) continue;
            records.add(*pid, command, *port, !isLoopbackHost(value.substr(0, colon)), socket);
        }
    }
    return std::move(records).sorted();
}

// Each n line after a p line names that process's folder. A later n line for the same PID
// overwrites an earlier one.
std::map<int32_t, std::string> parseWorkingDirectories(std::string_view output) {
    std::map<int32_t, std::string> folders;
    std::optional<int32_t> pid;
    for (auto line : splitDroppingEmpty(output, '\n')) {
        if (line.front() == 'p')
            pid = parseInt32(line.substr(1));
        else if (line.front() == 'n' && pid)
            folders[*pid] = std::string(line.substr(1));
    }
    return folders;
}

} // namespace quaymark::PortScanner
