// The stored activity history, as found in the settings: what decodes round-trips through its
// stored form, and every id reads back from its own text.
#include "store/record_json.h"
#include "support/round_trip.h"

using namespace quaymark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto events = fuzz::checkRoundTrip<PortEvent>(fuzz::asText(data, size), decodeEvents, encodeEvents);
    if (!events) return 0;
    for (const auto& event : *events) {
        FUZZ_CHECK(UUID::parse(event.id.uuidString()) == event.id);
        FUZZ_CHECK(event.allPorts().size() == 1 + (event.otherPorts ? event.otherPorts->size() : 0));
    }
    return 0;
}
