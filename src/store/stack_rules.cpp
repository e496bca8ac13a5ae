/*
 * Rules behind saving and matching stacks: which commands run now, which commands the store
 * started still listen (found by walking each port's process up through parents and sessions to a
 * started PID), what a new stack is called, which commands a folder holds, and how a stack is
 * stored by name. Commands match through Stack::Command's canonical equality and hash.
 */
#include "store/stack_rules.h"

#include "discovery/path_text.h"
#include "discovery/text_lines.h"
#include "store/record_support.h"

#include <algorithm>
#include <unordered_map>

namespace quaymark::StackRules {

namespace {
constexpr int kMaxDepth = 64; // as the process tree's ancestries
} // namespace

std::unordered_set<Stack::Command> runningCommands(const std::vector<ListeningPort>& ports) {
    std::unordered_set<Stack::Command> running;
    for (const auto& p : ports)
        if (p.args) running.insert({*p.args, p.cwd.value_or("")});
    return running;
}

std::unordered_set<Stack::Command> listeningStartedCommands(const std::vector<ListeningPort>& ports,
                                                            const std::vector<StartedCommand>& started,
                                                            const ProcessLinks& links) {
    std::unordered_map<int32_t, std::vector<const Stack::Command*>> roots;
    for (const auto& s : started)
        if (s.pid > 1) roots[s.pid].push_back(&s.command);
    std::unordered_set<Stack::Command> running;
    if (roots.empty()) return running;

    // The started PID each process walked so far descends from, 0 for none; ports of one
    // process, and processes of one tree, are looked up once.
    std::unordered_map<int32_t, int32_t> rootOf;
    for (const auto& port : ports) {
        std::vector<int32_t> walked;
        int32_t root = 0;
        int32_t pid = port.pid;
        for (int depth = 0; depth < kMaxDepth && pid > 1; ++depth) {
            // A process already walked for an earlier port gives its answer at once, even 0, so
            // shared parents are read once per call.
            if (auto known = rootOf.find(pid); known != rootOf.end()) {
                root = known->second;
                break;
            }
            if (roots.count(pid)) {
                root = pid;
                break;
            }
            walked.push_back(pid);
            const auto link = links(pid);
            if (!link) break;
            // A session match catches a process whose parent exited: port PID 500, parent 400,
            // session 300 started, gives root 300 after one step.
            if (roots.count(link->session)) {
                root = link->session;
                break;
            }
            pid = link->ppid;
        }
        // Every process passed on the way gets the root found, or 0 when the walk hit depth 64,
        // PID 1 or an unreadable link.
        for (const int32_t p : walked)
            rootOf[p] = root;
        if (root)
            for (const Stack::Command* command : roots[root])
                running.insert(*command);
    }
    return running;
}

std::string stackName(std::string_view name, const std::vector<Stack::Command>& commands) {
    const std::string_view trimmed = trimmedSpaces(name);
    // With no commands the trimmed name is returned even when empty.
    if (!trimmed.empty() || commands.empty()) return std::string(trimmed);
    return lastPathComponent(commands.front().cwd);
}

std::vector<Stack::Command> folderCommands(const ListeningPort& port, const std::vector<ListeningPort>& ports,
                                           const SavedLine& lineOf) {
    if (!port.cwd) return {};
    // The folder word skips a web root ("public", "web", "www") as the project name does.
    if (isGenericFolderName(port.projectName().value_or(""))) return {};
    if (port.service) return {};
    std::vector<Stack::Command> commands;
    for (const auto& p : ports) {
        if (p.cwd != port.cwd || !p.args) continue;
        const std::optional<std::string> line = lineOf ? lineOf(p) : p.args;
        if (!line) continue;
        Stack::Command command{*line, *port.cwd};
        // Duplicates are judged by canonical equality, so the first of equivalent lines is kept,
        // in list order.
        if (std::find(commands.begin(), commands.end(), command) == commands.end())
            commands.push_back(std::move(command));
    }
    return commands;
}

void addOrReplace(std::vector<Stack>& stacks, const std::string& name, std::vector<Stack::Command> commands) {
    // Names match canonically, not byte for byte, and only the first such stack is changed.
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
