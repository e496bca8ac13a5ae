#pragma once

#include "discovery/listening_port.h"

#include <string>
#include <string_view>

namespace quaymark {

// The text left-aligned in `width` user-perceived characters: filled with spaces, or cut to
// width - 1 characters and one space so that a space always follows.
std::string fitCell(std::string_view text, size_t width);

std::string portTableHeader();
std::string portTableLine(const ListeningPort& port, Date now);

} // namespace quaymark
