/*
 * Starts test programs through posix_spawn, optionally with standard error appended to a file and
 * a different working folder, and reaps them by PID. spawnChild copies the argument and
 * environment strings so it can pass posix_spawn the mutable char* arrays it needs. waitChild and
 * waitChildren return raw wait statuses, and currentEnvironment builds an environment list that
 * spawnChild accepts.
 */
#include "support/child_process.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>

extern char** environ;

namespace quaymark::test {

namespace {

// The returned pointers point into `strings`, so that vector must outlive them and must not grow;
// the trailing null ends the array, as posix_spawn expects.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

} // namespace

pid_t spawnChild(const std::string& path, const std::vector<std::string>& argv,
                 const std::vector<std::string>& env, const std::string& stderrPath,
                 const std::string& folder) {
    // These are copies because pointers() needs non-const buffers and the caller's vectors are
    // const.
    std::vector<std::string> args = argv, vars = env;
    std::vector<char*> argp = pointers(args), envp = pointers(vars);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!stderrPath.empty())
        posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0600);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    int error = posix_spawn(&pid, path.c_str(), &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error) throw std::system_error(error, std::generic_category(), "spawn " + path);
    return pid;
}

int waitChild(pid_t pid) {
    int status = 0;
    // Retries only when a signal interrupted the wait; any other failure ends the loop with status
    // still 0.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

std::vector<int> waitChildren(const std::vector<pid_t>& pids) {
    std::vector<int> statuses;
    for (const pid_t pid : pids)
        statuses.push_back(waitChild(pid));
    return statuses;
}

std::vector<std::string> currentEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

} // namespace quaymark::test
