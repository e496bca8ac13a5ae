#include "discovery/proc_listeners.h"

#include "discovery/listener_records.h"
#include "discovery/proc_net_tcp.h"
#include "discovery/proc_readers.h"
#include "discovery/proc_root.h"
#include "discovery/proc_stat.h"

#include <cerrno>
#include <cwctype>
#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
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

// The length of the UTF-8 sequence of one character at the start of `text` and the character;
// none for a byte that starts no valid sequence (overlong forms and surrogates included).
std::optional<std::pair<size_t, wchar_t>> utf8Character(std::string_view text) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(0);
    size_t length = 0;
    uint32_t value = 0;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        value = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        value = first & 0x0F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        value = first & 0x07;
    } else {
        return std::nullopt;
    }
    if (text.size() < length) return std::nullopt;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    const uint32_t least = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0x80;
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return std::pair{length, static_cast<wchar_t>(value)};
}

// Printable as the C library's UTF-8 locale judges it, which is what lsof asks.
bool isPrintable(wchar_t c) {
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
    while (!name.empty()) {
        const auto c = static_cast<unsigned char>(name.front());
        if (c < 0x80) {
            switch (c) {
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                if (c < 0x20) {
                    out += '^';
                    out += static_cast<char>(c + 0x40);
                } else if (c == 0x7F) {
                    appendHexByte(out, c);
                } else {
                    out += static_cast<char>(c);
                }
            }
            name.remove_prefix(1);
            continue;
        }
        const auto character = utf8Character(name);
        if (character && isPrintable(character->second)) {
            out += name.substr(0, character->first);
            name.remove_prefix(character->first);
        } else {
            appendHexByte(out, c);
            name.remove_prefix(1);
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
