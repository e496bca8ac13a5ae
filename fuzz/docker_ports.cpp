// The `docker ps` parse: each published port stands before "->" in the text, and its value is
// the line's name and image joined by " · ".
#include "discovery/port_scanner.h"
#include "support/fuzz_check.h"

using namespace quaymark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    for (const auto& [port, container] : PortScanner::parseDockerPorts(text)) {
        FUZZ_CHECK(port >= 1 && port <= 65535 && fuzz::contains(text, std::to_string(port) + "->"));
        // The name or the image may hold " · " themselves: one of the joins must be the real one.
        constexpr std::string_view dot = " \u00B7 ";
        bool found = false;
        for (size_t at = container.find(dot); at != std::string::npos && !found;
             at = container.find(dot, at + 1)) {
            const std::string line =
                container.substr(0, at) + "\t" + container.substr(at + dot.size()) + "\t";
            found = fuzz::contains(text, line);
        }
        FUZZ_CHECK(found);
        FUZZ_CHECK(container.find_first_of("\t\n") == std::string::npos);
    }
    return 0;
}
