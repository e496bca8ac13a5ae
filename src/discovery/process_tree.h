#pragma once

#include "discovery/listening_port.h"
#include "discovery/process_node.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quaymark::PortScanner {

// The scan's last pass: sets `agent` and `hostApp` on each record from the process tree.
void annotateHostAppsAndAgents(std::vector<ListeningPort>& ports);

// The same pass over a tree read earlier (see readProcessTree), so a scan can start the tree's
// `ps` run alongside its other independent runs.
void annotateHostAppsAndAgents(std::vector<ListeningPort>& ports, const ProcessTree& tree);
// The same with the command lines the scan has read already, by PID (ps's `args`), which are not
// read again.
void annotateHostAppsAndAgents(std::vector<ListeningPort>& ports, const ProcessTree& tree,
                               std::unordered_map<int32_t, std::string> known);

// Every process of every user: from /proc where it is mounted, else through psProcessTree.
ProcessTree readProcessTree();
// Runs `ps` for every process of every user and parses it; empty when `ps` fails.
ProcessTree psProcessTree();

// Parses "pid ppid comm" lines; unreadable lines are skipped, a later PID replaces an earlier one.
ProcessTree parseProcessTree(std::string_view text);

// The PID, its parent, its parent's parent ... at most 64 entries, never PID 1 or 0; empty when
// the PID is 1 or less or absent from the tree.
std::vector<int32_t> ancestry(int32_t pid, const ProcessTree& tree);

// Every process below the PID (its children, theirs, ...), nearest first; the PID itself not.
std::vector<int32_t> descendants(int32_t pid, const ProcessTree& tree);

// "Claude Code", "Codex" or nothing, from an executable path and, for script interpreters,
// the first three words of its command line.
std::optional<std::string> agentName(std::string_view path, const std::optional<std::string>& args);

// The PIDs among all the records' ancestries that run a script interpreter, without repeats,
// in the order first met.
std::vector<int32_t> scriptInterpreterPIDs(const std::vector<ListeningPort>& ports, const ProcessTree& tree);

// The pass's decisions, with the interpreters' command lines and this app's own bundle path
// already known.
void applyProcessTree(std::vector<ListeningPort>& ports, const ProcessTree& tree,
                      const std::unordered_map<int32_t, std::string>& commandLines,
                      std::string_view ownBundlePath);

} // namespace quaymark::PortScanner
