// The process-tree parse and the walk up from a listener: ancestries are bounded, follow the
// parent links and never hold PID 1 or 0; agents and host applications come only from the
// fixed names and bundle paths.
#include "discovery/process_tree.h"
#include "support/fuzz_check.h"

#include <set>

using namespace quaymark;

namespace {

bool isAgent(const std::optional<std::string>& agent) {
    return !agent || *agent == "Claude Code" || *agent == "Codex";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    const ProcessTree tree = PortScanner::parseProcessTree(text);

    std::vector<ListeningPort> ports;
    std::unordered_map<int32_t, std::string> commandLines;
    for (const auto& [pid, node] : tree) {
        FUZZ_CHECK(fuzz::contains(text, node.path) && node.path.find('\n') == std::string::npos);

        const auto chain = PortScanner::ancestry(pid, tree);
        FUZZ_CHECK(chain.size() <= 64);
        if (pid > 1) FUZZ_CHECK(!chain.empty() && chain.front() == pid);
        for (size_t i = 0; i < chain.size(); ++i) {
            FUZZ_CHECK(chain[i] > 1 && tree.count(chain[i]) == 1);
            if (i + 1 < chain.size()) FUZZ_CHECK(tree.at(chain[i]).ppid == chain[i + 1]);
        }

        // Each node's path doubles as a command line for the interpreters among them.
        FUZZ_CHECK(isAgent(PortScanner::agentName(node.path, node.path)));
        FUZZ_CHECK(isAgent(PortScanner::agentName(node.path, std::nullopt)));
        commandLines[pid] = node.path;

        ListeningPort port;
        port.pid = pid;
        port.command = ports.size() % 3 == 0 ? "com.docker.backend" : "node";
        port.port = static_cast<int64_t>(ports.size());
        if (ports.size() % 4 == 1) port.service = "homebrew.mxcl.redis";
        ports.push_back(port);
    }

    const auto interpreters = PortScanner::scriptInterpreterPIDs(ports, tree);
    FUZZ_CHECK(std::set<int32_t>(interpreters.begin(), interpreters.end()).size() == interpreters.size());

    PortScanner::applyProcessTree(ports, tree, commandLines, "/Applications/Quaymark.app");
    for (const auto& port : ports) {
        FUZZ_CHECK(isAgent(port.agent));
        if (!port.hostApp) continue;
        FUZZ_CHECK(port.hostApp->ends_with(".app") && *port.hostApp != "/Applications/Quaymark.app");
        FUZZ_CHECK(fuzz::contains(text, *port.hostApp + "/"));
        FUZZ_CHECK(!port.service && !port.isContainerRuntime());
    }
    return 0;
}
