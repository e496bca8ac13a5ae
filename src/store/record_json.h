#pragma once

// The stored JSON form of the activity history and the stacks: a compact array of objects, dates
// as seconds since 2001-01-01, ids as upper-case UUID text, optional keys only when present.
// Decoding is all or nothing: one bad element fails the whole array.

#include "store/port_event.h"
#include "store/stack.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quaymark {

std::string encodeEvents(const std::vector<PortEvent>& events);
std::optional<std::vector<PortEvent>> decodeEvents(std::string_view json);

std::string encodeStacks(const std::vector<Stack>& stacks);
std::optional<std::vector<Stack>> decodeStacks(std::string_view json);

} // namespace quaymark
