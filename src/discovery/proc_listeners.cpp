/*
 * Finds the listening TCP sockets and the processes that hold them without running lsof.
 * listeningSockets gives the sockets keyed by inode, from the kernel's socket diagnostics on the
 * real /proc or else from the tcp and tcp6 tables. A ListenerHolders walk matches those inodes to
 * the PIDs whose descriptors hold them, and procListeners turns each held socket into a record
 * named by the stat's comm, escaped by listingCommandText. It also flags sockets of other users
 * that no readable process held. socketSharers and listenerOwners reuse the same socket list for a
 * single port.
 */
#include "discovery/proc_listeners.h"

#include "discovery/listener_holders.h"
#include "discovery/listener_records.h"
#include "discovery/proc_net_tcp.h"
#include "discovery/proc_readers.h"
#include "discovery/tcp_listen_diag.h"
#include "discovery/unicode_text.h"
#include "os/proc_root.h"
#include "os/proc_stat.h"

#include <algorithm>
#include <cwctype>
#include <iterator>
#include <locale.h>
#include <unicode/utf8.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace quaymark::PortScanner {

namespace {

// One listening socket by inode: its port, whether it is bound to loopback, its owner's UID from
// the kernel, and held, set once some readable process is found holding it.
struct Listener {
    int64_t port = 0;
    bool loopback = false;
    uid_t uid = 0;
    bool held = false;
};

// Printable as the C library's UTF-8 locale judges it, which is what lsof asks.
bool isPrintable(UChar32 c) {
    // The locale is made once and reused; if C.UTF-8 cannot be made, every character counts as
    // printable, so only control characters get escaped.
    static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return utf8 ? ::iswprint_l(static_cast<wint_t>(c), utf8) != 0 : true;
}

// Writes one byte as "\x" and two lowercase hex digits, e.g. 0xC3 becomes \xc3.
void appendHexByte(std::string& out, unsigned char byte) {
    constexpr char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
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
        // U8_NEXT moves i past one code point, or past an ill-formed sequence and then gives a
        // negative c; start to i are the bytes it covered.
        U8_NEXT(bytes, i, length, c);
        // When appendControlEscape reports that it wrote the character, nothing more is done for
        // it.
        if (appendControlEscape(out, c)) continue;
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0 && c != 0x7F && (c < 0x80 || isPrintable(c))) {
            // A valid character that is ASCII other than DEL, or printable, keeps its own bytes,
            // so "é" stays as its two UTF-8 bytes.
            out.append(name.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
        } else {
            // Everything else, each byte of an ill-formed sequence included, is written byte by
            // byte, e.g. a lone 0xFF gives \xff.
            for (int64_t b = start; b < i; ++b)
                appendHexByte(out, bytes[b]);
        }
    }
    return out;
}

// Looks at read access to this process's own net/tcp or net/tcp6 under the proc root; either one
// is enough, since listeningSockets takes whichever can be read.
bool procListenersAvailable() {
    const auto self = static_cast<int32_t>(::getpid());
    return procAvailable() && (::access(procPath(self, "net/tcp").c_str(), R_OK) == 0 ||
                               ::access(procPath(self, "net/tcp6").c_str(), R_OK) == 0);
}

namespace {

// The listening sockets: from the kernel's socket diagnostics where it answers for the live
// system, else from its tcp tables (also those of a made-up proc root).
std::optional<std::vector<TcpListener>> listeningSockets() {
    // Socket diagnostics describe the running system, so they are asked only when the proc root is
    // the real /proc; when they give none, the tables are read instead.
    if (procRoot() == "/proc")
        if (auto sockets = diagListeners()) return sockets;
    const TcpTables tables = readTcpTables();
    // Both tables unreadable is no answer, which differs from an empty list of sockets.
    if (!tables.tcp && !tables.tcp6) return std::nullopt;
    std::vector<TcpListener> sockets;
    for (const auto* text : {&tables.tcp, &tables.tcp6})
        if (*text) std::ranges::move(parseProcNetTcp(**text), std::back_inserter(sockets));
    return sockets;
}

} // namespace

std::optional<ProcListing> procListeners(ProcStats* stats, ListenerHolders* holders) {
    const auto sockets = listeningSockets();
    if (!sockets) return std::nullopt;
    std::unordered_map<uint64_t, Listener> listeners;
    // A socket without an inode or port cannot be matched or shown; for a repeated inode, emplace
    // keeps the first entry.
    for (const TcpListener& socket : *sockets)
        if (socket.inode != 0 && socket.port > 0)
            listeners.emplace(socket.inode, Listener{socket.port, socket.loopback, socket.uid});
    ProcListing listing;
    // No listening sockets: an empty listing with othersUnseen false, and no process is walked.
    if (listeners.empty()) return listing;

    std::unordered_set<uint64_t> inodes;
    for (const auto& [inode, socket] : listeners)
        inodes.insert(inode);
    ListenerHolders fresh;
    ListenerRecords records;
    ProcStats own;
    // Without caller stats, the readings go into a local ProcStats that ends with this call.
    ProcStats& known = stats ? *stats : own;
    // Each holder is read as the walk finds it, on the same thread: the sockets' users first
    // (where they tell a process's user, its folder is not looked at), then its stat and files.
    const ProcFiles files = known.listenerFiles();
    const auto holding =
        (holders ? *holders : fresh).find(procPids(), inodes, [&](int32_t pid, const auto& held) {
            for (const uint64_t inode : held)
                known.noteSocketUser(pid, listeners.at(inode).uid);
            known.readAll({pid}, files);
        });
    for (const auto& [pid, held] : holding) {
        const ProcStat* stat = known.of(pid);
        if (!stat) continue; // gone meanwhile
        // The command text is worked out once per process and shared by all the sockets it holds.
        const std::string command = listingCommandText(stat->comm);
        for (const uint64_t inode : held) {
            Listener& socket = listeners.at(inode);
            socket.held = true;
            // The socket is passed as exposed exactly when it is not bound to loopback.
            records.add(pid, command, socket.port, !socket.loopback, inode);
        }
    }
    // Only sockets of other users raise the flag: an unheld socket of this effective user does
    // not.
    const uid_t self = ::geteuid();
    for (const auto& [inode, socket] : listeners)
        if (!socket.held && socket.uid != self) listing.othersUnseen = true;
    // Records are consumed by sorted(), which gives the final order.
    listing.ports = std::move(records).sorted();
    return listing;
}

std::vector<int32_t> socketSharers(int32_t pid, int64_t port) {
    const auto sockets = listeningSockets();
    if (!sockets) return {};
    std::unordered_set<uint64_t> onPort;
    for (const TcpListener& socket : *sockets)
        if (socket.port == port && socket.inode != 0) onPort.insert(socket.inode);
    if (onPort.empty()) return {};
    ListenerHolders fresh;
    // A fresh ListenerHolders searches every process, whatever an earlier scan remembered.
    const std::vector<SocketHolder> holders = fresh.find(procPids(), onPort);
    std::unordered_set<uint64_t> own;
    // own gathers the inodes that pid itself holds on the port; when pid holds none, no other
    // holder can match.
    for (const auto& [holder, held] : holders)
        if (holder == pid) own.insert(held.begin(), held.end());
    // The command of pid is needed for the comparison; if pid is gone, nothing is returned.
    const auto stat = readProcStat(pid);
    if (!stat) return {};
    // Of the same command, as a scan's record folds them: a process manager that holds the
    // socket for it is no part of the server.
    std::vector<int32_t> sharers;
    // A holder counts when it shares at least one of pid's inodes and its comm equals pid's, e.g.
    // a worker forked from the server.
    for (const auto& [holder, held] : holders) {
        if (holder == pid ||
            std::none_of(held.begin(), held.end(), [&](uint64_t inode) { return own.count(inode); }))
            continue;
        const auto other = readProcStat(holder);
        if (other && other->comm == stat->comm) sharers.push_back(holder);
    }
    std::sort(sharers.begin(), sharers.end());
    return sharers;
}

// One UID per socket on the port, so one user's IPv4 and IPv6 sockets give that UID twice;
// unreadable tables give an empty list.
std::vector<uid_t> listenerOwners(int64_t port) {
    std::vector<uid_t> owners;
    if (const auto sockets = listeningSockets())
        for (const TcpListener& socket : *sockets)
            if (socket.port == port) owners.push_back(socket.uid);
    return owners;
}

} // namespace quaymark::PortScanner
