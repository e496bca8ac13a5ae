#pragma once

#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quaymark {

// The posix_spawn set-up of a long-lived child of ours (a tunnel tool, the snapshot helper): no
// shell, the app's environment, only descriptors 0 to 2 inherited, and a clean signal state: the
// signals the app blocks or handles are not the child's, so SIGTERM ends it.
class ChildSpawn {
  public:
    ChildSpawn();
    ~ChildSpawn();
    ChildSpawn(const ChildSpawn&) = delete;
    ChildSpawn& operator=(const ChildSpawn&) = delete;

    // Where the child's standard descriptors come from, set before spawn().
    posix_spawn_file_actions_t* actions() { return &actions_; }
    // Puts the child in a process group of its own.
    void ownProcessGroup();
    // Puts the child in a session of its own (and so a group of its own), away from our terminal.
    void ownSession();

    // Starts `path` with these arguments (argv[0] is the path); 0 or the error number.
    int spawn(pid_t* pid, const std::string& path, const std::vector<std::string>& arguments);
    // The same with this environment ("NAME=value" entries) in place of the app's.
    int spawn(pid_t* pid, const std::string& path, const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment);

  private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
    short flags_;
};

} // namespace quaymark
