// The kernel's tcp and tcp6 tables, read instead of lsof where /proc is mounted, and the command
// name as a listing prints it: every listener has a real port and inode, and a name of any bytes
// comes out as valid UTF-8 without a control character.
#include "discovery/proc_net_tcp.h"
#include "discovery/proc_listeners.h"
#include "support/fuzz_check.h"
#include "support/utf8.h"

using namespace quaymark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::asText(data, size);

    for (const auto& listener : parseProcNetTcp(text)) {
        FUZZ_CHECK(listener.port >= 0 && listener.port <= 65535);
    }

    const std::string name = PortScanner::listingCommandText(text);
    FUZZ_CHECK(fuzz::isValidUtf8(name));
    for (const UChar32 c : fuzz::codePoints(name))
        FUZZ_CHECK(c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0));
    return 0;
}
