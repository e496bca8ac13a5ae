#pragma once

#include "os/utf8.h"

#include <string>
#include <string_view>
#include <vector>

namespace quaymark {

// Unicode lower-case mapping of the whole text (root locale).
std::string lowercased(std::string_view text);
// Unicode upper-case mapping of the whole text (root locale); may change its length ("ß" → "SS").
std::string uppercased(std::string_view text);

// The text without the tabs and space separators (Unicode Zs) at either end; line breaks stay.
std::string_view trimmedBlanks(std::string_view text);

// The text in canonical composed form (NFC); ASCII and ill-formed input come back unchanged.
std::string canonicalComposed(std::string_view text);

// The text cut into user-perceived characters (extended grapheme clusters).
std::vector<std::string_view> graphemeClusters(std::string_view text);

// The text made safe to print on a terminal: control characters written out the way lsof does
// ("\n", "\t", "^[" for ESC, "^?" for DEL, "\x9b" for a C1 character or a byte that is no
// UTF-8), and format, bidi and line-separator characters as "\u202E". Everything else is kept.
std::string escapedForTerminal(std::string_view text);

// The one form every text from outside (process and folder names, commands, output) takes where
// the app shows it: in the views and in notifications, as on a terminal. A bidi control cannot
// make a name pose as another, and a line break cannot break a one-line layout: both show as
// escapes. Texts of the app's own pass through unchanged.
inline std::string displayText(std::string_view text) {
    return escapedForTerminal(text);
}

// Appends the escape both lsof and the terminal form use for a C0 control character ("\n",
// "\t", "\b", "\f", "\r" or "^X"); false, appending nothing, for any other character.
bool appendControlEscape(std::string& out, int32_t c);

} // namespace quaymark
