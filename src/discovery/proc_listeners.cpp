#include "discovery/proc_listeners.h"

#include "discovery/listener_records.h"
#include "discovery/proc_net_tcp.h"
#include "discovery/proc_readers.h"
#include "discovery/unicode_text.h"
#include "os/proc_root.h"
#include "os/proc_stat.h"

#include <cerrno>
#include <cwctype>
#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <unicode/utf8.h>
#include <unistd.h>
#include <unordered_map>

namespace quaymark::PortScanner {

namespace {

constexpr std::string_view kSocketLink = "socket:[";

struct Listener {
    int64_t port = 0;
    bool loopback = false;
    uid_t uid = 0;
    bool held = false;
};

// Printable as the C library's UTF-8 locale judges it, which is what lsof asks.
bool isPrintable(UChar32 c) {
    static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return utf8 ? ::iswprint_l(static_cast<wint_t>(c), utf8) != 0 : true;
}

void appendHexByte(std::string& out, unsigned char byte) {
    constexpr char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

// The inode of a descriptor's link "socket:[12345]"; none for anything else.
std::optional<uint64_t> socketInode(std::string_view link) {
    if (!link.starts_with(kSocketLink) || !link.ends_with(']')) return std::nullopt;
    link.remove_prefix(kSocketLink.size());
    link.remove_suffix(1);
    if (link.empty() || link.size() > 20) return std::nullopt;
    uint64_t inode = 0;
    for (const char c : link) {
        if (c < '0' || c > '9') return std::nullopt;
        inode = inode * 10 + static_cast<uint64_t>(c - '0');
    }
    return inode;
}

// The listening sockets of the process's descriptors; nothing when they cannot be read (another
// user's process, one that has gone). Every process's descriptors are read at each scan, so this
// reads the folder's entries straight into a buffer and each link relative to the folder.
std::vector<uint64_t> heldListeners(int32_t pid, const std::unordered_map<uint64_t, Listener>& listeners) {
    std::vector<uint64_t> held;
    const int folder = ::open(procPath(pid, "fd").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return held;
    alignas(dirent64) char entries[8192];
    char link[64];
    for (;;) {
        const ssize_t size = ::getdents64(folder, entries, sizeof entries);
        if (size <= 0) break;
        for (ssize_t at = 0; at < size;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            at += entry->d_reclen;
            if (entry->d_name[0] == '.') continue;
            const ssize_t n = ::readlinkat(folder, entry->d_name, link, sizeof link);
            // A process this one may list but not look into refuses every link alike.
            if (n < 0 && errno == EACCES) {
                ::close(folder);
                return held;
            }
            if (n <= 0 || static_cast<size_t>(n) >= sizeof link) continue;
            const auto inode = socketInode(std::string_view(link, static_cast<size_t>(n)));
            if (inode && listeners.count(*inode)) held.push_back(*inode);
        }
    }
    ::close(folder);
    return held;
}

} // namespace

std::string listingCommandText(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
    const auto length = static_cast<int64_t>(name.size());
    int64_t i = 0;
    while (i < length) {
        const int64_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (appendControlEscape(out, c)) continue;
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0 && c != 0x7F && (c < 0x80 || isPrintable(c))) {
            out.append(name.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
        } else {
            for (int64_t b = start; b < i; ++b)
                appendHexByte(out, bytes[b]);
        }
    }
    return out;
}

bool procListenersAvailable() {
    const auto self = static_cast<int32_t>(::getpid());
    return procAvailable() && (::access(procPath(self, "net/tcp").c_str(), R_OK) == 0 ||
                               ::access(procPath(self, "net/tcp6").c_str(), R_OK) == 0);
}

std::optional<ProcListing> procListeners(ProcStats* stats) {
    const TcpTables tables = readTcpTables();
    if (!tables.tcp && !tables.tcp6) return std::nullopt;
    std::unordered_map<uint64_t, Listener> listeners;
    for (const auto* text : {&tables.tcp, &tables.tcp6}) {
        if (!*text) continue;
        for (const TcpListener& socket : parseProcNetTcp(**text))
            if (socket.inode != 0 && socket.port > 0)
                listeners.emplace(socket.inode, Listener{socket.port, socket.loopback, socket.uid});
    }
    ProcListing listing;
    if (listeners.empty()) return listing;

    ListenerRecords records;
    ProcStats own;
    ProcStats& known = stats ? *stats : own;
    for (const int32_t pid : procPids()) {
        const auto held = heldListeners(pid, listeners);
        if (held.empty()) continue;
        const ProcStat* stat = known.of(pid);
        if (!stat) continue; // gone meanwhile
        const std::string command = listingCommandText(stat->comm);
        for (const uint64_t inode : held) {
            Listener& socket = listeners.at(inode);
            socket.held = true;
            records.add(pid, command, socket.port, !socket.loopback);
        }
    }
    const uid_t self = ::geteuid();
    for (const auto& [inode, socket] : listeners)
        if (!socket.held && socket.uid != self) listing.othersUnseen = true;
    listing.ports = std::move(records).sorted();
    return listing;
}

} // namespace quaymark::PortScanner
