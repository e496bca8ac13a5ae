#pragma once

#include "async/clock.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// Which processes hold the listening sockets, from their descriptors in the process file system
// (see proc_root.h). Reading every process's descriptors is most of a scan's cost, and between
// two scans the holders rarely change, so the holders remember where each socket was found.
namespace quaymark::PortScanner {

// A process with the listening sockets (by inode) it holds.
using SocketHolder = std::pair<int32_t, std::vector<uint64_t>>;

// One descriptor that holds a listening socket.
struct HeldSocket {
    int32_t fd = 0;
    uint64_t inode = 0;
};

// Remembers the descriptor that held each listening socket at the last scan. The next scan reads
// that one link again and the descriptors of processes that are new since; it reads them all
// when a socket is neither found so nor was unplaced last time (a new listener, or one whose
// holders are gone), and once the last whole reading is kFullWalkAfter old, for a socket handed
// to a process that already ran. Safe to share between threads.
class ListenerHolders {
  public:
    static constexpr std::chrono::seconds kFullWalkAfter{30};

    explicit ListenerHolders(const Clock& clock = SystemClock::shared()) : clock_(clock) {}

    // Called on the thread that found a process holding listening sockets, as soon as it did
    // (maybe twice for a process, and from several threads at once): what the caller reads of
    // each holder is read in the same pass over the processes.
    using OnHolder = std::function<void(int32_t pid, const std::vector<uint64_t>& inodes)>;

    // The processes of `pids` (in that order) holding any of `listening`.
    std::vector<SocketHolder> find(const std::vector<int32_t>& pids,
                                   const std::unordered_set<uint64_t>& listening,
                                   const OnHolder& onHolder = {});
    // How many descriptor folders the last find() read whole.
    size_t foldersWalked() const;

  private:
    using Holdings = std::vector<std::pair<int32_t, std::vector<HeldSocket>>>;

    Holdings walk(const std::vector<int32_t>& pids, const std::unordered_set<uint64_t>& listening,
                  const OnHolder& onHolder);
    void remember(const Holdings& holdings, const std::vector<int32_t>& pids,
                  const std::unordered_set<uint64_t>& listening);

    mutable std::mutex mutex_;
    std::string root_; // the process file system remembered; another one starts afresh
    const Clock& clock_;
    bool known_ = false;
    Date lastWalk_{};
    size_t walked_ = 0;
    std::unordered_map<int32_t, std::vector<HeldSocket>> held_;
    std::unordered_set<int32_t> pids_;
    std::unordered_set<uint64_t> unplaced_;
};

// The one the app's scans share.
ListenerHolders& sharedListenerHolders();

} // namespace quaymark::PortScanner
