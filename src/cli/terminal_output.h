#pragma once

#include <string_view>

namespace quaymark {

// Writes the text and a line feed to standard output.
void printLine(std::string_view text);

} // namespace quaymark
