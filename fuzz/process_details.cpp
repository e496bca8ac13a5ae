// The per-process `ps` parse: every PID and command line stands in the text, uptimes are finite
// and never negative, and records survive being printed back the way `ps` prints them.
#include "discovery/port_scanner.h"
#include "support/fuzz_check.h"

#include <cmath>

using namespace quaymark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    const auto details = PortScanner::parseProcessDetails(text);

    for (const auto& [pid, d] : details) {
        FUZZ_CHECK(fuzz::contains(text, fuzz::digitsOf(pid)));
        FUZZ_CHECK(std::isfinite(d.uptime) && d.uptime >= 0);
        FUZZ_CHECK(fuzz::contains(text, d.args));
        FUZZ_CHECK(d.args.find('\n') == std::string::npos);
        FUZZ_CHECK(d.args.empty() || (d.args.front() != ' ' && d.args.front() != '\t'));
    }

    // Printed in ps's own form, whole seconds and plain numbers read back unchanged.
    for (const auto& [pid, d] : details) {
        if (!std::isfinite(d.cpu) || d.cpu < 0 || d.cpu > 1e6 || d.uptime > 1e9 || d.memoryKB < 0) continue;
        const auto seconds = static_cast<int64_t>(d.uptime);
        char line[256];
        std::snprintf(line, sizeof line, "%d %d %lld-%02lld:%02lld:%02lld %.1f %lld ", pid, d.ppid,
                      static_cast<long long>(seconds / 86400), static_cast<long long>(seconds / 3600 % 24),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60), d.cpu,
                      static_cast<long long>(d.memoryKB));
        const auto again = PortScanner::parseProcessDetails(std::string(line) + "x");
        FUZZ_CHECK(again.size() == 1 && again.count(pid) == 1);
        const auto& back = again.at(pid);
        FUZZ_CHECK(back.ppid == d.ppid && back.memoryKB == d.memoryKB && back.args == "x");
        FUZZ_CHECK(back.uptime == static_cast<double>(seconds));
    }
    return 0;
}
