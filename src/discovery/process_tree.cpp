/*
 * Builds a map from each PID to its parent PID and command, then walks each listening port's chain
 * of ancestors to label the port with a coding agent and a host app. The map comes from /proc or
 * from a headerless `ps` run parsed line by line. ancestry climbs parent links and descendants
 * walks them downward. Script interpreters cannot be judged by executable name alone, so their
 * command lines are gathered first: lines the caller already holds are reused and the rest are
 * fetched in one batch. applyProcessTree then decides each port's labels.
 */
#include "discovery/process_tree.h"

#include "discovery/path_text.h"
#include "discovery/port_scanner.h"
#include "discovery/proc_readers.h"
#include "discovery/scan_tools.h"
#include "discovery/unicode_text.h"
#include "os/proc_root.h"
#include "os/text_parsing.h"
#include "os/tool_paths.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <unordered_set>

namespace quaymark::PortScanner {

namespace {

constexpr size_t maxAncestry = 64;
// Executables whose own name says nothing about the script they run, so agentName also looks at
// their arguments.
constexpr std::array<std::string_view, 3> scriptInterpreters{"node", "bun", "deno"};

// The run of non-space characters at `pos` after skipping spaces; `pos` ends on the space after it.
std::string_view nextWord(std::string_view line, size_t& pos) {
    // For "  12 345 node" with pos 0 this returns "12" and leaves pos at 4, the space before
    // "345"; an empty view means the line ran out.
    while (pos < line.size() && isSpace(line[pos]))
        ++pos;
    const size_t start = pos;
    while (pos < line.size() && !isSpace(line[pos]))
        ++pos;
    return line.substr(start, pos - start);
}

// `name` is a lowercased last path component.
bool isInterpreterName(std::string_view name) {
    return std::find(scriptInterpreters.begin(), scriptInterpreters.end(), name) != scriptInterpreters.end();
}

bool isScriptInterpreter(std::string_view path) {
    return isInterpreterName(lowercased(lastPathComponent(path)));
}

// This app's counterpart of a bundle: the folder of the running executable.
std::string ownBundlePath() {
    const auto exe = ownExecutablePath();
    // Empty when the executable's path is unknown.
    return exe ? std::filesystem::path(*exe).parent_path().string() : std::string();
}

} // namespace

ProcessTree parseProcessTree(std::string_view text) {
    ProcessTree tree;
    for (const std::string_view line : splitDroppingEmpty(text, '\n')) {
        size_t pos = 0;
        const std::string_view pidText = nextWord(line, pos);
        const std::string_view ppidText = nextWord(line, pos);
        // A line needs a PID, a parent PID and at least one character after the space that ends
        // the parent PID. For "  42  1 /bin/zsh" the command is "/bin/zsh".
        if (pidText.empty() || ppidText.empty() || pos + 1 >= line.size()) continue;
        // The command column is the rest after the one space that ends the parent PID; it may hold spaces.
        const std::string_view path = line.substr(pos + 1);
        const auto pid = parseInt32(pidText);
        const auto ppid = parseInt32(ppidText);
        if (!pid || !ppid) continue;
        tree[*pid] = ProcessNode{*ppid, std::string(path)};
    }
    return tree;
}

std::vector<int32_t> ancestry(int32_t pid, const ProcessTree& tree) {
    std::vector<int32_t> chain;
    if (pid <= 1) return chain;
    int32_t current = pid;
    // The cap also ends a walk whose parent links form a loop.
    while (chain.size() < maxAncestry) {
        const auto node = tree.find(current);
        if (node == tree.end()) break;
        chain.push_back(current);
        // A parent of 1 or less ends the chain without being added, so the chain never reaches
        // init; e.g. 30→20→10→1 gives [30, 20, 10].
        if (node->second.ppid <= 1) break;
        current = node->second.ppid;
    }
    return chain;
}

std::vector<int32_t> descendants(int32_t pid, const ProcessTree& tree) {
    std::unordered_map<int32_t, std::vector<int32_t>> children;
    // A process listed as its own parent adds no edge, so it is never its own child.
    for (const auto& [child, node] : tree)
        if (child != node.ppid) children[node.ppid].push_back(child);
    // Breadth first, so parents come before their children; a loop of links ends at the seen set.
    std::vector<int32_t> found{pid};
    std::unordered_set<int32_t> seen{pid};
    for (size_t next = 0; next < found.size(); ++next) {
        const auto it = children.find(found[next]);
        if (it == children.end()) continue;
        for (const int32_t child : it->second)
            if (seen.insert(child).second) found.push_back(child);
    }
    // Drops the starting PID, which only seeded the queue; e.g. with 20 and 21 children of 10, and
    // 30 a child of 20, descendants(10) gives 20 and 21 in either order, then 30.
    found.erase(found.begin());
    return found;
}

std::optional<std::string> agentName(std::string_view path, const std::optional<std::string>& args) {
    std::vector<std::string> names{lowercased(lastPathComponent(path))};
    // Only an interpreter's arguments are searched; any other executable is judged by its own name
    // alone.
    if (isInterpreterName(names.front()) && args) {
        // The first word is the interpreter itself; the script's path is the second or third.
        const auto words = splitWords(*args);
        for (size_t i = 0; i < words.size() && i < 3; ++i) {
            const std::string lower = lowercased(words[i]);
            names.emplace_back(lastPathComponent(lower));
            // The package folder names catch an agent whose script file is not itself named after
            // it.
            if (lower.find("/claude-code/") != std::string::npos) names.emplace_back("claude");
            if (lower.find("/@openai/codex/") != std::string::npos) names.emplace_back("codex");
        }
    }
    const auto has = [&](std::string_view name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    // Claude is checked first, so a command line that names both gives "Claude Code".
    if (has("claude")) return "Claude Code";
    if (has("codex")) return "Codex";
    return std::nullopt;
}

std::vector<int32_t> scriptInterpreterPIDs(const std::vector<ListeningPort>& ports, const ProcessTree& tree) {
    std::vector<int32_t> pids;
    std::unordered_set<int32_t> seen;
    for (const auto& port : ports)
        for (const int32_t pid : ancestry(port.pid, tree))
            if (isScriptInterpreter(tree.at(pid).path) && seen.insert(pid).second) pids.push_back(pid);
    return pids;
}

void applyProcessTree(std::vector<ListeningPort>& ports, const ProcessTree& tree,
                      const std::unordered_map<int32_t, std::string>& commandLines,
                      std::string_view ownBundlePath) {
    for (auto& port : ports) {
        std::optional<std::string> agent;
        std::optional<std::string> host;
        // The walk starts at the port's own process, so the listener itself can be the agent, but
        // only processes above it can supply the host.
        for (const int32_t pid : ancestry(port.pid, tree)) {
            const ProcessNode& node = tree.at(pid);
            const auto line = commandLines.find(pid);
            const auto name =
                agentName(node.path, line == commandLines.end() ? std::nullopt
                                                                : std::optional<std::string>(line->second));
            if (name) {
                // The nearest agent wins; an agent is never taken as the host.
                if (!agent) agent = name;
            } else if (pid != port.pid && !host) {
                // Once host holds a value, ancestors further up are not asked.
                host = bundleOf(node.path);
            }
        }
        port.agent = agent;
        // Cleared first, so a port annotated earlier keeps no stale host when the test below
        // fails.
        port.hostApp.reset();
        // No host is set for container runtimes or services, or when the host is this app's own
        // folder.
        if (host && !port.isContainerRuntime() && !port.service && *host != ownBundlePath)
            port.hostApp = host;
    }
}

ProcessTree readProcessTree() {
    return procAvailable() ? procProcessTree() : psProcessTree();
}

ProcessTree psProcessTree() {
    const auto ps = toolPath(&ToolPaths::ps);
    // With no `ps` the tree is empty, so every port then ends with no agent and no host.
    if (!ps) return {};
    // -axww lists every process with lines left uncut; the trailing '=' on each column drops the
    // header line.
    return parseProcessTree(outputText(runCommand(*ps, {"-axww", "-o", "pid=,ppid=,comm="},
                                                  {.timeout = kScanTimeout, .environment = utf8Locale()})));
}

void annotateHostAppsAndAgents(std::vector<ListeningPort>& ports, const ProcessTree& tree) {
    annotateHostAppsAndAgents(ports, tree, {});
}

void annotateHostAppsAndAgents(std::vector<ListeningPort>& ports, const ProcessTree& tree,
                               std::unordered_map<int32_t, std::string> known) {
    std::unordered_map<int32_t, std::string> commandLines;
    std::vector<int32_t> unread;
    // The by-value map is drained: matching lines are moved out, and only the PIDs it lacks are
    // fetched, in one call with a comma-separated list.
    for (const int32_t pid : scriptInterpreterPIDs(ports, tree)) {
        if (auto line = known.find(pid); line != known.end())
            commandLines.emplace(pid, std::move(line->second));
        else
            unread.push_back(pid);
    }
    if (!unread.empty())
        for (auto& [pid, details] : fetchProcessDetails(joinPIDs(unread)))
            commandLines.emplace(pid, std::move(details.args));
    applyProcessTree(ports, tree, commandLines, ownBundlePath());
}

void annotateHostAppsAndAgents(std::vector<ListeningPort>& ports) {
    annotateHostAppsAndAgents(ports, readProcessTree());
}

} // namespace quaymark::PortScanner
