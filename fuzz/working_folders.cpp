// The `lsof -d cwd -Fpn` parse: every folder is the rest of an "n" line of the text.
#include "discovery/port_scanner.h"
#include "support/fuzz_check.h"

using namespace quaymark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    for (const auto& [pid, folder] : PortScanner::parseWorkingDirectories(text)) {
        FUZZ_CHECK(fuzz::contains(text, fuzz::digitsOf(pid)));
        FUZZ_CHECK(fuzz::contains(text, "n" + folder));
        FUZZ_CHECK(folder.find('\n') == std::string::npos);
    }
    return 0;
}
