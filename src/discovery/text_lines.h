#pragma once

#include <string_view>
#include <vector>

namespace quaymark {

// The non-empty lines of a text, split at every line break: LF, CR, CR LF, VT, FF, U+0085,
// U+2028 and U+2029.
std::vector<std::string_view> nonEmptyLines(std::string_view text);

// The text without leading and trailing spaces and tabs (every Unicode space separator counts;
// line breaks do not).
std::string_view trimmedSpaces(std::string_view text);

// The text without leading and trailing white space: the spaces above and the line breaks.
std::string_view trimmedWhitespace(std::string_view text);

} // namespace quaymark
