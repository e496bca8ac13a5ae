#pragma once

// Running the built app from a test: its environment, and waiting for it to end.
#include "support/child_process.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quaymark::test {

// This environment without a display, with HOME and the XDG folders in `home`.
inline std::vector<std::string> appEnvironment(const std::filesystem::path& home) {
    std::vector<std::string> env;
    for (const auto& entry : currentEnvironment()) {
        std::string name = entry.substr(0, entry.find('='));
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM" || name == "HOME" ||
            name.rfind("XDG_", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back("HOME=" + home.string());
    env.push_back("XDG_CONFIG_HOME=" + (home / ".config").string());
    env.push_back("XDG_STATE_HOME=" + (home / ".local/state").string());
    env.push_back("XDG_RUNTIME_DIR=" + home.string());
    return env;
}

// The environment without a session bus: the address names a socket nobody listens on.
inline std::vector<std::string> withoutBus(std::vector<std::string> env, const std::filesystem::path& home) {
    std::erase_if(env, [](const std::string& e) { return e.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0; });
    env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + (home / "no-bus").string());
    return env;
}

// A local socket listening at the path (nobody accepts until the caller does), or -1.
inline int listeningUnixSocket(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    if (name.size() >= sizeof address.sun_path) return -1;
    name.copy(address.sun_path, name.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 16) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Whether something is at the path within the limit (the app's socket once it listens, say).
inline bool appearsWithin(const std::filesystem::path& path, std::chrono::milliseconds limit) {
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
        if (std::filesystem::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::filesystem::exists(path);
}

// The child's exit status once it has ended, nothing while it runs.
inline std::optional<int> exited(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid) return std::nullopt;
    return status;
}

// The child's exit status, after at most `limit`; kills it and answers nothing when it is still
// running then.
inline std::optional<int> exitWithin(pid_t pid, std::chrono::milliseconds limit) {
    std::optional<int> status;
    for (auto end = std::chrono::steady_clock::now() + limit;
         !status && std::chrono::steady_clock::now() < end;)
        if (!(status = exited(pid))) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!status) {
        kill(pid, SIGKILL);
        waitChild(pid);
    }
    return status;
}

} // namespace quaymark::test
