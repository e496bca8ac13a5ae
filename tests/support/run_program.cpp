#include "support/run_program.h"

#include "support/temp_dir.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>

extern char** environ;

namespace quaymark::test {

pid_t spawnProgram(const std::string& path, const std::vector<std::string>& arguments,
                   const posix_spawn_file_actions_t* actions, const posix_spawnattr_t* attributes) {
    std::vector<std::string> args = {path};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawn(&pid, path.c_str(), actions, attributes, argv.data(), environ) == 0 ? pid : -1;
}

ProgramResult runProgram(const std::string& path, const std::vector<std::string>& arguments) {
    TempDir dir;
    const std::string outPath = (dir / "out").string(), errPath = (dir / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t pid = spawnProgram(path, arguments, &actions);
    posix_spawn_file_actions_destroy(&actions);
    if (pid < 0) throw std::runtime_error("cannot start " + path);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return {readFile(outPath), readFile(errPath), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

} // namespace quaymark::test
