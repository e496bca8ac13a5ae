// Listens on the TCP addresses given as arguments ("127.0.0.1:0", "0.0.0.0:8123", "[::1]:0"),
// prints the bound ports on one line and waits until a signal ends it. "--ignore-term" keeps it
// alive through SIGTERM; "--http" answers every connection with a small HTTP 200 reply;
// "--http-forever" starts a 200 reply on every connection and never finishes it.
// "--label=<text>" is ignored: it only shows in the command line, to stand in for another program.
// "--repeat=<n>" listens n times on each address that follows (many sockets, a short command line).
// "--reuse-port" lets other processes listen on the same ports (SO_REUSEPORT).
// "--dual-stack" lets the IPv6 addresses that follow take IPv4 connections too (no IPV6_V6ONLY).
// "--silent" never accepts: a connection waits in the backlog and is never answered.
// "--fork=<name>" forks a worker that shares every socket and calls itself <name>; it ends with
// the listener, and on SIGTERM the listener takes it down and waits for it before it ends itself,
// as a reloader's parent does.
// "--title=<text>" writes <text> over its arguments once it listens, as a server that sets its
// process title does: /proc/<pid>/cmdline then reads <text> and NUL padding.
// "--workers=<n>" forks n workers that share every socket under the listener's name, as a
// pre-forked server's do; they outlive the listener and end on their own SIGTERM.
// "--undumpable" makes the listener non-dumpable: its descriptors may then be read only by a
// process allowed to trace any process.
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

bool reusePort = false;
bool dualStack = false;
volatile pid_t forkedWorker = 0;

void takeWorkerDown(int) {
    kill(forkedWorker, SIGKILL);
    while (waitpid(forkedWorker, nullptr, 0) < 0 && errno == EINTR) {
    }
    signal(SIGTERM, SIG_DFL);
    raise(SIGTERM);
}

int listenOn(const std::string& spec) {
    std::string host = spec.substr(0, spec.rfind(':'));
    int port = std::atoi(spec.substr(spec.rfind(':') + 1).c_str());
    bool v6 = !host.empty() && host.front() == '[';
    int fd = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (reusePort) setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one);
    int rc;
    if (v6) {
        int v6Only = dualStack ? 0 : 1;
        setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &v6Only, sizeof v6Only);
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), &a.sin6_addr);
        rc = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    } else {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, host.c_str(), &a.sin_addr);
        rc = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    if (rc != 0 || listen(fd, 64) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The title, then NULs to the end of the arguments' memory, and the kernel's name.
void retitle(int argc, char** argv, const std::string& title) {
    char* start = argv[0];
    char* end = argv[argc - 1] + std::strlen(argv[argc - 1]) + 1;
    const size_t room = static_cast<size_t>(end - start);
    const size_t length = title.size() < room ? title.size() : room - 1;
    std::memcpy(start, title.data(), length);
    std::memset(start + length, 0, room - length);
    prctl(PR_SET_NAME, title.c_str());
}

int boundPort(int fd) {
    sockaddr_storage s{};
    socklen_t len = sizeof s;
    getsockname(fd, reinterpret_cast<sockaddr*>(&s), &len);
    if (s.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&s)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&s)->sin_port);
}

} // namespace

int main(int argc, char** argv) {
    bool http = false;
    bool forever = false;
    std::vector<int> held; // connections whose reply never ends
    bool silent = false;
    std::string workerName;
    std::string title;
    int repeat = 1;
    int workers = 0;
    std::vector<pollfd> fds;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--ignore-term") {
            std::signal(SIGTERM, SIG_IGN);
        } else if (a == "--reuse-port") {
            reusePort = true;
        } else if (a == "--http") {
            http = true;
        } else if (a == "--http-forever") {
            forever = true;
        } else if (a == "--dual-stack") {
            dualStack = true;
        } else if (a == "--silent") {
            silent = true;
        } else if (a.rfind("--fork=", 0) == 0) {
            workerName = a.substr(7);
        } else if (a.rfind("--title=", 0) == 0) {
            title = a.substr(8);
        } else if (a.rfind("--workers=", 0) == 0) {
            workers = std::atoi(a.c_str() + 10);
        } else if (a == "--undumpable") {
            prctl(PR_SET_DUMPABLE, 0);
        } else if (a.rfind("--label=", 0) == 0) {
            continue;
        } else if (a.rfind("--repeat=", 0) == 0) {
            repeat = std::atoi(a.c_str() + 9);
        } else {
            for (int n = 0; n < repeat; ++n) {
                int fd = listenOn(a);
                if (fd < 0) {
                    std::fprintf(stderr, "cannot listen on %s: %s\n", a.c_str(), std::strerror(errno));
                    return 2;
                }
                fds.push_back({fd, POLLIN, 0});
            }
        }
    }
    if (!workerName.empty()) {
        // The ports are printed once the worker has its name, so a scan never sees it half made.
        int named[2];
        if (pipe(named) != 0) return 2;
        const pid_t parent = getpid();
        const pid_t worker = fork();
        if (worker < 0) return 2;
        if (worker == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(0);
            prctl(PR_SET_NAME, workerName.c_str());
            close(named[0]);
            close(named[1]);
            for (;;)
                pause();
        }
        close(named[1]);
        char ignored;
        while (read(named[0], &ignored, 1) < 0 && errno == EINTR) {
        }
        close(named[0]);
        forkedWorker = worker;
        std::signal(SIGTERM, takeWorkerDown);
    }
    for (int n = 0; n < workers; ++n) {
        const pid_t worker = fork();
        if (worker < 0) return 2;
        if (worker == 0)
            for (;;)
                pause();
    }
    if (!title.empty()) retitle(argc, argv, title);
    for (size_t i = 0; i < fds.size(); ++i)
        std::printf(i ? " %d" : "%d", boundPort(fds[i].fd));
    std::printf("\n");
    std::fflush(stdout);
    if (silent)
        for (;;)
            pause();
    for (;;) {
        if (poll(fds.data(), fds.size(), -1) < 0) continue;
        for (auto& p : fds) {
            if (!(p.revents & POLLIN)) continue;
            int c = accept(p.fd, nullptr, nullptr);
            if (c < 0) continue;
            if (http) {
                const char reply[] =
                    "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: 12\r\n\r\n<p>hello</p>";
                ssize_t ignored = write(c, reply, sizeof reply - 1);
                (void)ignored;
            }
            if (forever) {
                const char start[] =
                    "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body><p>loading";
                ssize_t ignored = write(c, start, sizeof start - 1);
                (void)ignored;
                held.push_back(c);
                continue;
            }
            close(c);
        }
    }
}
