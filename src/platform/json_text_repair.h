#pragma once

#include <string>
#include <string_view>

namespace quaymark {

// JSON text as the settings file is written: every ill-formed UTF-8 sequence and every "\u"
// escape of a lone surrogate becomes U+FFFD, so one damaged character costs that character and
// not the whole file.
std::string repairedJsonText(std::string_view text);

} // namespace quaymark
