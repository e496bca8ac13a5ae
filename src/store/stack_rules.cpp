#include "store/stack_rules.h"

#include "discovery/path_text.h"
#include "discovery/text_lines.h"
#include "store/record_support.h"

#include <algorithm>

namespace quaymark::StackRules {

std::unordered_set<Stack::Command> runningCommands(const std::vector<ListeningPort>& ports) {
    std::unordered_set<Stack::Command> running;
    for (const auto& p : ports)
        if (p.args) running.insert({*p.args, p.cwd.value_or("")});
    return running;
}

std::string stackName(std::string_view name, const std::vector<Stack::Command>& commands) {
    const std::string_view trimmed = trimmedSpaces(name);
    if (!trimmed.empty() || commands.empty()) return std::string(trimmed);
    return lastPathComponent(commands.front().cwd);
}

std::vector<Stack::Command> folderCommands(const ListeningPort& port,
                                           const std::vector<ListeningPort>& ports) {
    if (!port.cwd) return {};
    // The folder word skips a web root ("public", "web", "www") as the project name does.
    if (isGenericFolderName(port.projectName().value_or(""))) return {};
    if (port.service) return {};
    std::vector<Stack::Command> commands;
    for (const auto& p : ports) {
        if (p.cwd != port.cwd || !p.args) continue;
        Stack::Command command{*p.args, *port.cwd};
        if (std::find(commands.begin(), commands.end(), command) == commands.end())
            commands.push_back(std::move(command));
    }
    return commands;
}

void addOrReplace(std::vector<Stack>& stacks, const std::string& name, std::vector<Stack::Command> commands) {
    auto existing = std::find_if(stacks.begin(), stacks.end(),
                                 [&](const Stack& s) { return canonicallyEqual(s.name, name); });
    if (existing != stacks.end()) {
        existing->commands = std::move(commands);
        return;
    }
    Stack stack;
    stack.name = name;
    stack.commands = std::move(commands);
    stacks.push_back(std::move(stack));
}

} // namespace quaymark::StackRules
