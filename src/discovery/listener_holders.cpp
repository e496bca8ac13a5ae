#include "discovery/listener_holders.h"

#include "async/parallel_for.h"
#include "os/proc_root.h"
#include "os/text_parsing.h"
#include "os/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <unistd.h>

namespace quaymark::PortScanner {

namespace {

constexpr std::string_view kSocketLink = "socket:[";

// The inode of a descriptor's link "socket:[12345]"; none for anything else.
std::optional<uint64_t> socketInode(std::string_view link) {
    if (!link.starts_with(kSocketLink) || !link.ends_with(']')) return std::nullopt;
    link.remove_prefix(kSocketLink.size());
    link.remove_suffix(1);
    const auto inode = parseInt64(link);
    if (!inode || *inode < 0) return std::nullopt;
    return static_cast<uint64_t>(*inode);
}

// A descriptor folder's entry names its number.
std::optional<int32_t> descriptorNumber(const char* name) {
    const auto fd = parseInt32(name);
    return fd && *fd >= 0 ? fd : std::nullopt;
}

// "<pid>/fd" or "<pid>/fd/<fd>", relative to the root, without taking memory: the walk reads every
// process, on several threads.
struct DescriptorPath {
    char text[40];

    explicit DescriptorPath(int32_t pid, std::optional<int32_t> fd = std::nullopt) {
        char* at = std::to_chars(text, text + 12, pid).ptr;
        at = std::copy_n("/fd", 3, at);
        if (fd) {
            *at++ = '/';
            at = std::to_chars(at, at + 12, *fd).ptr;
        }
        *at = '\0';
    }
};

// The kernel lists a process's descriptors into the buffer while they fit, and each takes a few
// bytes: a listing that leaves this much room is whole, and asking again would only say so.
constexpr ssize_t kRoomForAnotherDescriptor = 64;

std::vector<HeldSocket> readHeld(int root, int32_t pid, const std::unordered_set<uint64_t>& listening,
                                 bool liveProc) {
    // Every descriptor of the process: the folder's entries straight into a buffer and each link
    // read relative to the folder. Nothing when they cannot be read (another user's process, one
    // that has gone).
    std::vector<HeldSocket> held;
    const int folder = ::openat(root, DescriptorPath(pid).text, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return held;
    alignas(dirent64) char entries[8192];
    char link[64];
    for (ssize_t size = 0; (size = ::getdents64(folder, entries, sizeof entries)) > 0;) {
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
            const auto fd = descriptorNumber(entry->d_name);
            if (inode && fd && listening.count(*inode)) held.push_back({*fd, *inode});
        }
        if (liveProc && size + kRoomForAnotherDescriptor <= static_cast<ssize_t>(sizeof entries)) break;
    }
    ::close(folder);
    return held;
}

// Whether the process's descriptor still holds the socket.
bool stillHolds(int root, int32_t pid, int32_t fd, uint64_t inode) {
    char link[64];
    const ssize_t n = ::readlinkat(root, DescriptorPath(pid, fd).text, link, sizeof link);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof link) return false;
    return socketInode(std::string_view(link, static_cast<size_t>(n))) == inode;
}

// Tells the caller of a process found holding sockets.
void tell(const ListenerHolders::OnHolder& onHolder, int32_t pid, const std::vector<HeldSocket>& held) {
    if (!onHolder || held.empty()) return;
    std::vector<uint64_t> inodes;
    inodes.reserve(held.size());
    for (const HeldSocket& h : held)
        inodes.push_back(h.inode);
    onHolder(pid, inodes);
}

// The root, opened once for a walk: each process's folder is looked up from it.
UniqueFd openRoot() {
    return UniqueFd(::open(procRoot().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

} // namespace

ListenerHolders::Holdings ListenerHolders::walk(const std::vector<int32_t>& pids,
                                                const std::unordered_set<uint64_t>& listening,
                                                const OnHolder& onHolder) {
    const UniqueFd root = openRoot();
    const bool live = procRoot() == "/proc";
    auto read = parallelMap(pids, [&](int32_t pid) {
        auto held = readHeld(root.get(), pid, listening, live);
        tell(onHolder, pid, held);
        return held;
    });
    walked_ += pids.size();
    Holdings holdings;
    for (size_t i = 0; i < pids.size(); ++i)
        if (!read[i].empty()) holdings.emplace_back(pids[i], std::move(read[i]));
    return holdings;
}

std::vector<SocketHolder> ListenerHolders::find(const std::vector<int32_t>& pids,
                                                const std::unordered_set<uint64_t>& listening,
                                                const OnHolder& onHolder) {
    const std::lock_guard lock(mutex_);
    walked_ = 0;
    const Date now = clock_.now();
    // A wall clock set back counts as due: what is remembered may be older than it says.
    bool whole = !known_ || root_ != procRoot() || now - lastWalk_ >= kFullWalkAfter || now < lastWalk_;
    Holdings holdings;
    if (!whole) {
        // New processes are read whole, known holders only at their descriptors; the rest not.
        std::vector<int32_t> reading;
        for (const int32_t pid : pids)
            if (!pids_.count(pid) || held_.count(pid)) reading.push_back(pid);
        const UniqueFd root = openRoot();
        const bool live = procRoot() == "/proc";
        auto read = parallelMap(reading, [&](int32_t pid) {
            std::vector<HeldSocket> held;
            if (const auto known = held_.find(pid); known == held_.end() || !pids_.count(pid)) {
                held = readHeld(root.get(), pid, listening, live);
            } else {
                for (const HeldSocket& h : known->second)
                    if (listening.count(h.inode) && stillHolds(root.get(), pid, h.fd, h.inode))
                        held.push_back(h);
            }
            tell(onHolder, pid, held);
            return held;
        });
        std::unordered_set<uint64_t> placed;
        for (size_t i = 0; i < reading.size(); ++i) {
            if (!pids_.count(reading[i])) ++walked_;
            for (const HeldSocket& h : read[i])
                placed.insert(h.inode);
            if (!read[i].empty()) holdings.emplace_back(reading[i], std::move(read[i]));
        }
        for (const uint64_t inode : listening)
            if (!placed.count(inode) && !unplaced_.count(inode)) whole = true;
    }
    if (whole) {
        walked_ = 0;
        holdings = walk(pids, listening, onHolder);
        lastWalk_ = now;
    }
    remember(holdings, pids, listening);

    std::vector<SocketHolder> holders;
    holders.reserve(holdings.size());
    for (const auto& [pid, held] : holdings) {
        std::vector<uint64_t> inodes;
        inodes.reserve(held.size());
        for (const HeldSocket& h : held)
            inodes.push_back(h.inode);
        holders.emplace_back(pid, std::move(inodes));
    }
    return holders;
}

void ListenerHolders::remember(const Holdings& holdings, const std::vector<int32_t>& pids,
                               const std::unordered_set<uint64_t>& listening) {
    known_ = true;
    root_ = procRoot();
    held_.clear();
    unplaced_ = listening;
    for (const auto& [pid, held] : holdings) {
        held_.emplace(pid, held);
        for (const HeldSocket& h : held)
            unplaced_.erase(h.inode);
    }
    pids_ = std::unordered_set<int32_t>(pids.begin(), pids.end());
}

size_t ListenerHolders::foldersWalked() const {
    const std::lock_guard lock(mutex_);
    return walked_;
}

ListenerHolders& sharedListenerHolders() {
    static ListenerHolders holders;
    return holders;
}

} // namespace quaymark::PortScanner
