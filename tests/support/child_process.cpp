#include "support/child_process.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>

extern char** environ;

namespace quaymark::test {

namespace {

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

} // namespace

pid_t spawnChild(const std::string& path, const std::vector<std::string>& argv,
                 const std::vector<std::string>& env) {
    std::vector<std::string> args = argv, vars = env;
    std::vector<char*> argp = pointers(args), envp = pointers(vars);
    pid_t pid = 0;
    if (int error = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argp.data(), envp.data()))
        throw std::system_error(error, std::generic_category(), "spawn " + path);
    return pid;
}

int waitChild(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

std::vector<std::string> currentEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

} // namespace quaymark::test
