// Parsers of `lsof -F` field output: one field per line, its first character naming it.
#include "discovery/port_scanner.h"
#include "discovery/text_parsing.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace quaymark::PortScanner {

namespace {

bool isLoopbackHost(std::string_view host) {
    return host.starts_with("127.") || host == "[::1]" || host == "localhost";
}

} // namespace

std::optional<int64_t> parsePortNumber(std::string_view text) {
    const auto number = parseInt64(text);
    if (!number || *number < 1 || *number > 65535) return std::nullopt;
    return number;
}

std::vector<ListeningPort> parseListeners(std::string_view output) {
    std::optional<int32_t> pid;
    std::string command;
    std::unordered_map<std::string, ListeningPort> byKey;

    for (auto line : splitDroppingEmpty(output, '\n')) {
        const char field = line.front();
        const std::string_view value = line.substr(1);
        if (field == 'p') {
            pid = parseInt32(value);
        } else if (field == 'c') {
            command = std::string(value);
        } else if (field == 'n') {
            if (!pid) continue;
            const auto colon = value.rfind(':');
            if (colon == std::string_view::npos) continue;
            const auto port = parsePortNumber(value.substr(colon + 1));
            if (!port) continue;
            const bool exposed = !isLoopbackHost(value.substr(0, colon));

            const std::string key = command + ":" + std::to_string(*port);
            ListeningPort fresh;
            fresh.pid = *pid;
            fresh.command = command;
            fresh.port = *port;
            auto found = byKey.find(key);
            if (found == byKey.end()) {
                found = byKey.emplace(key, std::move(fresh)).first;
            } else if (found->second.pid > *pid) {
                // Pre-forked workers share the port: the record names the lowest PID.
                fresh.isExposed = found->second.isExposed;
                found->second = std::move(fresh);
            }
            found->second.isExposed = found->second.isExposed || exposed;
        }
    }

    std::vector<ListeningPort> records;
    records.reserve(byKey.size());
    for (auto& entry : byKey)
        records.push_back(std::move(entry.second));
    std::sort(records.begin(), records.end(), [](const ListeningPort& a, const ListeningPort& b) {
        return std::tie(a.port, a.pid, a.command) < std::tie(b.port, b.pid, b.command);
    });
    return records;
}

std::map<int32_t, std::string> parseWorkingDirectories(std::string_view output) {
    std::map<int32_t, std::string> folders;
    std::optional<int32_t> pid;
    for (auto line : splitDroppingEmpty(output, '\n')) {
        if (line.front() == 'p')
            pid = parseInt32(line.substr(1));
        else if (line.front() == 'n' && pid)
            folders[*pid] = std::string(line.substr(1));
    }
    return folders;
}

} // namespace quaymark::PortScanner
