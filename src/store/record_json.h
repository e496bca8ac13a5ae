#pragma once

// The stored JSON form of the activity history and the stacks: a compact array of objects, dates
// as seconds since 2001-01-01, ids as upper-case UUID text, optional keys only when present.
// Decoding is all or nothing: one bad element fails the whole array.

#include "store/port_event.h"
#include "store/stack.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quaymark {

std::string encodeEvents(const std::vector<PortEvent>& events);
// One element of that array.
nlohmann::json encodeEvent(const PortEvent& event);
std::optional<std::vector<PortEvent>> decodeEvents(std::string_view json);

std::string encodeStacks(const std::vector<Stack>& stacks);
std::optional<std::vector<Stack>> decodeStacks(std::string_view json);

// The same from the array already parsed.
std::optional<std::vector<PortEvent>> decodeEventList(const nlohmann::json& array);
std::optional<std::vector<Stack>> decodeStackList(const nlohmann::json& array);

} // namespace quaymark
