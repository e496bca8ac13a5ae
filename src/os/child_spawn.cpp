/*
 * Wraps posix_spawn's file actions and attributes for one child. Optional calls add a process
 * group or session, and each spawn() applies the collected flags and closes descriptors above
 * standard error before starting the program.
 */
#include "os/child_spawn.h"

#include <csignal>
#include <unistd.h>

extern char** environ;

namespace quaymark {

// An empty mask leaves nothing blocked in the child. SETSIGDEF with a full set returns every
// signal to its default handling, so signals the app ignores do not stay ignored.
ChildSpawn::ChildSpawn() : flags_(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes_, &none);
    posix_spawnattr_setsigdefault(&attributes_, &all);
}

ChildSpawn::~ChildSpawn() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
}

void ChildSpawn::ownProcessGroup() {
    // Group 0 makes the child's own pid its group id.
    posix_spawnattr_setpgroup(&attributes_, 0);
    flags_ |= POSIX_SPAWN_SETPGROUP;
}

void ChildSpawn::ownSession() {
    flags_ |= POSIX_SPAWN_SETSID;
}

namespace {

// Builds the null-terminated array exec expects. The pointers borrow from the strings, which must
// outlive the spawn call; the cast is there only because posix_spawn takes char pointers.
std::vector<char*> pointers(const std::string* first, const std::vector<std::string>& rest) {
    std::vector<char*> list;
    if (first) list.push_back(const_cast<char*>(first->c_str()));
    for (const auto& s : rest)
        list.push_back(const_cast<char*>(s.c_str()));
    list.push_back(nullptr);
    return list;
}

} // namespace

int ChildSpawn::spawn(pid_t* pid, const std::string& path, const std::vector<std::string>& arguments) {
    posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    posix_spawnattr_setflags(&attributes_, flags_);
    const auto argv = pointers(&path, arguments);
    return ::posix_spawn(pid, path.c_str(), &actions_, &attributes_, argv.data(), environ);
}

int ChildSpawn::spawn(pid_t* pid, const std::string& path, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment) {
    posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    posix_spawnattr_setflags(&attributes_, flags_);
    const auto argv = pointers(&path, arguments);
    const auto envp = pointers(nullptr, environment);
    return ::posix_spawn(pid, path.c_str(), &actions_, &attributes_, argv.data(), envp.data());
}

} // namespace quaymark
