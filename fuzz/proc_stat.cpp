// The /proc texts the scan reads: a stat line keeps its name whole however many parentheses and
// spaces it holds, and a command line comes out as valid UTF-8 on one line per argument list.
#include "os/proc_stat.h"
#include "discovery/proc_command_line.h"
#include "support/fuzz_check.h"
#include "support/utf8.h"

using namespace quaymark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::asText(data, size);

    if (const auto stat = parseProcStat(text)) {
        FUZZ_CHECK(text.find("(" + stat->comm + ")") != std::string_view::npos);
        FUZZ_CHECK(text.rfind(')') == text.find('(') + 1 + stat->comm.size());
    }
    parseProcUptime(text);

    const std::string line = commandLineFromProc(text, "kworker/0:1");
    FUZZ_CHECK(fuzz::isValidUtf8(line));
    FUZZ_CHECK(line.find('\0') == std::string::npos);
    FUZZ_CHECK(!line.empty());
    return 0;
}
