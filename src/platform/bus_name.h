#pragma once

#include <string_view>

namespace quaymark {

// Whether the session bus would accept this as a well-known name to own: at most 255 characters,
// two or more elements separated by dots, each of ASCII letters, digits, "_" and "-" and not
// starting with a digit.
bool isValidBusName(std::string_view name);

} // namespace quaymark
