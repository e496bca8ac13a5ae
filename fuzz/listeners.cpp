// The `lsof -Fpcn` listener parse: one record per command and port, sorted by port then PID,
// and every number and name of a record stands in the text.
#include "discovery/port_scanner.h"
#include "support/fuzz_check.h"

#include <set>

using namespace quaymark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    const auto records = PortScanner::parseListeners(text);

    std::set<std::pair<std::string, int64_t>> keys;
    for (size_t i = 0; i < records.size(); ++i) {
        const ListeningPort& r = records[i];
        FUZZ_CHECK(keys.emplace(r.command, r.port).second);
        if (i > 0) {
            const ListeningPort& before = records[i - 1];
            FUZZ_CHECK(before.port < r.port || (before.port == r.port && before.pid <= r.pid));
        }
        // Digits may carry leading zeros in the text; the plain decimal still stands inside them.
        FUZZ_CHECK(r.port >= 1 && r.port <= 65535 && fuzz::contains(text, fuzz::digitsOf(r.port)));
        FUZZ_CHECK(fuzz::contains(text, fuzz::digitsOf(r.pid)));
        if (!r.command.empty()) FUZZ_CHECK(fuzz::contains(text, "c" + r.command));
        FUZZ_CHECK(r.command.find('\n') == std::string::npos);
        FUZZ_CHECK(!r.cwd && !r.args && !r.service && !r.container && !r.workerPID && !r.agent && !r.hostApp);
    }
    return 0;
}
