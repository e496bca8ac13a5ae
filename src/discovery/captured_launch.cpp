#include "discovery/process_arguments.h"

#include "discovery/job_environment.h"
#include "discovery/path_text.h"
#include "os/unique_fd.h"
#include "os/user_folders.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace quaymark::ProcessArguments {

struct LaunchedProcess::State {
    int32_t pid = 0;
    mutable std::mutex mutex;
    mutable std::condition_variable ended;
    bool running = true;
};

int32_t LaunchedProcess::pid() const {
    return state_->pid;
}

bool LaunchedProcess::isRunning() const {
    std::lock_guard lock(state_->mutex);
    return state_->running;
}

void LaunchedProcess::waitUntilExit() const {
    std::unique_lock lock(state_->mutex);
    state_->ended.wait(lock, [this] { return !state_->running; });
}

namespace {

bool isRunnable(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string userLoginShell() {
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) != 0 || !found || !found->pw_shell)
        return "";
    return found->pw_shell;
}

// Owns the spawn attributes and file actions for the duration of one spawn.
struct SpawnSetup {
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    SpawnSetup() {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// The log file, emptied, as a descriptor above the standard three. Opened without blocking so
// that a FIFO in its place fails instead of hanging the caller. A command's output may hold what
// only the user should read: the log is the user's alone, also one an older build made readable.
UniqueFd openLogFile(const std::filesystem::path& path) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0600));
    if (!fd)
        throw std::system_error(errno, std::generic_category(), "can't open the log file " + path.string());
    struct stat status {};
    if (::fstat(fd.get(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid())
        ::fchmod(fd.get(), S_IRUSR | S_IWUSR);
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    if (fd.get() < 3) {
        fd.reset(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 3));
        if (!fd)
            throw std::system_error(errno, std::generic_category(),
                                    "can't open the log file " + path.string());
    }
    return fd;
}

void waitForExit(std::shared_ptr<LaunchedProcess::State> state, std::function<void(int32_t)> onFailure) {
    int status = 0;
    pid_t result = 0;
    do {
        result = ::waitpid(state->pid, &status, 0);
    } while (result < 0 && errno == EINTR);
    if (result == state->pid && WIFEXITED(status) && WEXITSTATUS(status) != 0 && onFailure) {
        try {
            onFailure(WEXITSTATUS(status));
        } catch (...) {
            // Nothing on this thread could handle it.
        }
    }
    {
        std::lock_guard lock(state->mutex);
        state->running = false;
    }
    state->ended.notify_all();
}

} // namespace

std::string chooseLoginShell(const std::string& userShell, bool bashInstalled) {
    // Only the user's own shell reads the start-up files that set up their PATH and tools; one
    // that is not a POSIX shell (fish, tcsh) cannot run the launch's "exec" line.
    static constexpr std::string_view kPosixShells[] = {"sh",  "bash", "zsh",   "dash",
                                                        "ksh", "mksh", "ksh93", "yash"};
    const std::string name = lastPathComponent(userShell);
    if (!userShell.empty() &&
        std::find(std::begin(kPosixShells), std::end(kPosixShells), name) != std::end(kPosixShells))
        return userShell;
    return bashInstalled ? "/bin/bash" : "/bin/sh";
}

std::string loginShell() {
    std::string user = userLoginShell();
    if (!isRunnable(user)) user.clear();
    return chooseLoginShell(user, isRunnable("/bin/bash"));
}

LaunchedProcess launchCapturingLogs(const std::string& command, const std::string& cwd,
                                    const std::optional<std::string>& execLine,
                                    const std::optional<std::map<std::string, std::string>>& environment,
                                    std::function<void(int32_t)> onFailure,
                                    const std::optional<std::string>& shell) {
    const std::filesystem::path folder = logsDirectory();
    if (const std::error_code folderError = makeUserFolders(folder))
        throw std::system_error(folderError, "can't create the log folder " + folder.string());

    UniqueFd logFd = openLogFile(logFileURL(cwd, command));

    const std::string shellPath = shell.value_or(loginShell());
    // Variables a saved command carries go before "exec", which takes only a command.
    auto [variables, line] = splitLeadingAssignments(execLine.value_or(command));
    if (line.empty()) {
        line = variables;
        variables.clear();
    }
    if (!variables.empty()) variables += ' ';
    // An interactive bash without a terminal prints job-control warnings on standard error
    // before anything else; its standard error joins the log only once the shell is about to
    // exec. On its own line, so a syntax error in the command still reaches the log. zsh stays
    // quiet and keeps its start-up errors in the log.
    const bool quietStart = lastPathComponent(shellPath) != "zsh";
    const std::string script = (quietStart ? "exec 2>&1\n" : "") + variables + "exec " + line;

    // The given environment, or the app's own; either way without another process's channel.
    std::vector<std::string> envStrings;
    if (environment) {
        static const char* const kDropped[] = {"_", "PWD", "OLDPWD", "SHLVL", "PS1"};
        for (const auto& [key, value] : *environment) {
            if (std::find(std::begin(kDropped), std::end(kDropped), key) != std::end(kDropped)) continue;
            if (isChannelVariable(key)) continue;
            envStrings.push_back(key + "=" + value);
        }
    } else {
        for (char** entry = environ; entry && *entry; ++entry) {
            const std::string_view text(*entry);
            if (!isChannelVariable(text.substr(0, text.find('=')))) envStrings.emplace_back(text);
        }
    }
    std::vector<char*> envp;
    for (std::string& entry : envStrings)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    SpawnSetup setup;
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&setup.attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&setup.attributes, &signals);
    posix_spawnattr_setflags(&setup.attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, logFd.get(), 1);
    if (quietStart)
        posix_spawn_file_actions_addopen(&setup.actions, 2, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&setup.actions, logFd.get(), 2);
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
    // An empty folder means the app's own, as a relative path would.
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&setup.actions, cwd.c_str());

    std::string arg0 = shellPath, arg1 = "-ilc", arg2 = script;
    char* argv[] = {arg0.data(), arg1.data(), arg2.data(), nullptr};
    pid_t pid = 0;
    const int spawnError =
        ::posix_spawn(&pid, shellPath.c_str(), &setup.actions, &setup.attributes, argv, envp.data());
    logFd.reset();
    if (spawnError != 0)
        throw std::system_error(spawnError, std::generic_category(), "can't run " + shellPath + " in " + cwd);

    auto state = std::make_shared<LaunchedProcess::State>();
    state->pid = pid;
    std::thread(waitForExit, state, std::move(onFailure)).detach();
    return LaunchedProcess(state);
}

} // namespace quaymark::ProcessArguments
