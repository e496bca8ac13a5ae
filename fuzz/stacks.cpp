// The stored stacks, as found in the settings: what decodes round-trips through its stored
// form, and every id reads back from its own text.
#include "store/record_json.h"
#include "support/round_trip.h"

using namespace quaymark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto stacks = fuzz::checkRoundTrip<Stack>(fuzz::asText(data, size), decodeStacks, encodeStacks);
    if (!stacks) return 0;
    for (const auto& stack : *stacks)
        FUZZ_CHECK(UUID::parse(stack.id.uuidString()) == stack.id);
    return 0;
}
