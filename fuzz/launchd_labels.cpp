// The `launchctl list` parse: labels are whole tab-separated pieces of the text, never the
// system's own jobs.
#include "discovery/port_scanner.h"
#include "support/fuzz_check.h"

using namespace quaymark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    for (const auto& [pid, label] : PortScanner::parseLaunchdLabels(text)) {
        FUZZ_CHECK(fuzz::contains(text, fuzz::digitsOf(pid)));
        FUZZ_CHECK(!label.empty() && fuzz::contains(text, "\t" + label));
        FUZZ_CHECK(label.find_first_of("\t\n") == std::string::npos);
        FUZZ_CHECK(!label.starts_with("com.apple.") && !label.starts_with("application."));
    }
    return 0;
}
