// The least a listing of "port, PID, name" can cost, as the floor beside berthctl, lsof and ss in
// bench/ports_vs_lsof.sh: one socket-diagnostics dump of the listening TCP sockets, one walk of
// /proc/*/fd matched by inode, and /proc/<pid>/comm of each owner, on one thread. Prints a line
// per socket held.
// Usage: bench_listen_floor

#include <dirent.h>
#include <fcntl.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

constexpr uint8_t kListen = 10;

void dump(int fd, uint8_t family, std::unordered_map<uint64_t, int>& ports) {
    struct Request {
        nlmsghdr header;
        inet_diag_req_v2 body;
    };
    const Request message{
        .header = {.nlmsg_len = sizeof(Request),
                   .nlmsg_type = SOCK_DIAG_BY_FAMILY,
                   .nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP,
                   .nlmsg_seq = 0,
                   .nlmsg_pid = 0},
        .body = {.sdiag_family = family,
                 .sdiag_protocol = IPPROTO_TCP,
                 .idiag_ext = 0,
                 .pad = 0,
                 .idiag_states = 1u << kListen,
                 .id = {}},
    };
    const sockaddr_nl kernel{.nl_family = AF_NETLINK, .nl_pad = 0, .nl_pid = 0, .nl_groups = 0};
    if (::sendto(fd, &message, sizeof message, 0, reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel) <
        0)
        std::exit(1);
    alignas(nlmsghdr) char buffer[32768];
    for (;;) {
        const ssize_t size = ::recv(fd, buffer, sizeof buffer, 0);
        if (size <= 0) std::exit(1);
        for (char* at = buffer; at < buffer + size;) {
            auto* header = reinterpret_cast<nlmsghdr*>(at);
            if (header->nlmsg_type == NLMSG_DONE) return;
            if (header->nlmsg_type == NLMSG_ERROR) std::exit(1);
            const auto* socket = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
            ports.emplace(socket->idiag_inode, ntohs(socket->id.idiag_sport));
            at += NLMSG_ALIGN(header->nlmsg_len);
        }
    }
}

} // namespace

int main() {
    const int netlink = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (netlink < 0) return 1;
    std::unordered_map<uint64_t, int> ports;
    dump(netlink, AF_INET, ports);
    dump(netlink, AF_INET6, ports);
    ::close(netlink);

    DIR* proc = ::opendir("/proc");
    if (!proc) return 1;
    char path[320], link[64];
    while (const dirent* process = ::readdir(proc)) {
        if (process->d_name[0] < '1' || process->d_name[0] > '9') continue;
        std::snprintf(path, sizeof path, "/proc/%s/fd", process->d_name);
        DIR* fds = ::opendir(path);
        if (!fds) continue;
        std::string name;
        while (const dirent* fd = ::readdir(fds)) {
            if (fd->d_name[0] == '.') continue;
            const ssize_t n = ::readlinkat(::dirfd(fds), fd->d_name, link, sizeof link - 1);
            if (n <= 8 || std::strncmp(link, "socket:[", 8) != 0) continue;
            link[n] = '\0';
            const auto found = ports.find(std::strtoull(link + 8, nullptr, 10));
            if (found == ports.end()) continue;
            if (name.empty()) {
                std::snprintf(path, sizeof path, "/proc/%s/comm", process->d_name);
                const int comm = ::open(path, O_RDONLY | O_CLOEXEC);
                char text[32] = {};
                const ssize_t got = comm < 0 ? 0 : ::read(comm, text, sizeof text - 1);
                if (comm >= 0) ::close(comm);
                name.assign(text, got > 0 ? static_cast<size_t>(got) - 1 : 0);
            }
            std::printf("%d %s %s\n", found->second, process->d_name, name.c_str());
        }
        ::closedir(fds);
    }
    ::closedir(proc);
    return 0;
}
