/*
 * Starts test_listener, or a given program, as the leader of a new process group with its standard
 * output on a pipe, and reads the first line to learn its ports. The destructor kills the whole
 * group and reaps the leader unless waitForExit already did. children() and heldWithChildren()
 * read the leader's child list from /proc. freeLoopbackPort gets a port the kernel picks for a
 * loopback bind to port 0.
 */
#include "support/listener_process.h"

#include "support/run_program.h"

#include "os/pidfd.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quaymark::test {

ListenerProcess::ListenerProcess(const std::vector<std::string>& arguments, const std::filesystem::path& cwd,
                                 const std::filesystem::path& executable) {
    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of the child except for the dup2 onto standard output.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    const std::string program = executable.empty() ? QUAYMARK_OUT_DIR "/test_listener" : executable.string();
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Process group 0 together with POSIX_SPAWN_SETPGROUP makes the child lead a new group whose
    // ID is its PID, which the destructor's kill(-pid) relies on.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    pid_ = spawnProgram(program, arguments, &actions, &attributes);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (pid_ < 0) {
        ::close(fds[0]);
        throw std::runtime_error("cannot start test_listener");
    }
    // The listener prints its ports once every socket listens.
    std::string line;
    char c;
    // Reading one byte at a time stops exactly at the first newline. End of file, as when the
    // child exits without printing, also stops the loop, leaving the ports empty.
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(fds[0]);
    std::istringstream in(line);
    for (int port; in >> port;)
        ports_.push_back(port);
    if (ports_.empty()) {
        waitForExit();
        throw std::runtime_error("test_listener did not listen");
    }
}

ListenerProcess::~ListenerProcess() {
    if (!reaped_ && pid_ > 1) {
        // Unreaped, its PID names no other group: workers that outlived it go too.
        ::kill(-pid_, SIGKILL);
        waitForExit();
    }
}

std::vector<pid_t> ListenerProcess::children() const {
    // Lists the leader thread's direct children; the file cannot be opened once the process is
    // gone, and then the list is empty.
    std::ifstream in("/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) + "/children");
    std::vector<pid_t> pids;
    for (pid_t pid; in >> pid;)
        pids.push_back(pid);
    return pids;
}

int ListenerProcess::waitForExit() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    return status;
}

std::vector<UniqueFd> ListenerProcess::heldWithChildren() const {
    std::vector<UniqueFd> held;
    held.push_back(openPidfd(pid_));
    for (const pid_t child : children())
        held.push_back(openPidfd(child));
    return held;
}

int freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

} // namespace quaymark::test
