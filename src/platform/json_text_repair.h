#pragma once

#include <set>
#include <string>
#include <string_view>

namespace quaymark {

// JSON text as the settings file is written: every ill-formed UTF-8 sequence and every "\u"
// escape of a lone surrogate becomes U+FFFD, so one damaged character costs that character and
// not the whole file.
std::string repairedJsonText(std::string_view text);

// The JSON text with every number no double can hold (1e400) written as null, so one such number
// does not make the whole text unreadable. `members` gets the name of each member of the
// outermost object that held one, however deep.
std::string withoutOverflowingNumbers(std::string_view text, std::set<std::string>& members);

} // namespace quaymark
