#pragma once

#include "discovery/listening_port.h"
#include "store/stack.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace quaymark::StackRules {

// The commands that run now: (args, cwd or "") of every port with recorded arguments.
std::unordered_set<Stack::Command> runningCommands(const std::vector<ListeningPort>& ports);

// A new stack's name: the given one trimmed of spaces and tabs, or, when that leaves nothing,
// the folder name of the first command. Commands must not be empty.
std::string stackName(std::string_view name, const std::vector<Stack::Command>& commands);

// The commands that run in the folder of `port`, for saving them as a stack: one per distinct
// (args, folder) of the ports in that exact folder, in list order. Empty when the port has no
// folder, a generic one, is a launchd service, or nothing there has recorded arguments.
std::vector<Stack::Command> folderCommands(const ListeningPort& port,
                                           const std::vector<ListeningPort>& ports);

// The first stack with exactly this name gets the commands (its id, name and place stay);
// without one a new stack is appended.
void addOrReplace(std::vector<Stack>& stacks, const std::string& name, std::vector<Stack::Command> commands);

} // namespace quaymark::StackRules
