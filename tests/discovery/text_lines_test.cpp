/*
 * Checks both trimmers on the same inputs. trimmedWhitespace drops every kind of space and line
 * break from both ends. trimmedSpaces stops at line breaks, form feeds and vertical tabs: the
 * expected values keep a leading U+2028 and a trailing \v.
 */
#include "discovery/text_lines.h"

#include <gtest/gtest.h>

namespace quaymark {

TEST(TextLines, TrimmedWhitespaceTakesSpacesAndLineBreaksFromBothEnds) {
    const struct {
        std::string_view text;
        std::string_view trimmed;
        std::string_view trimmedSpaces;
    } cases[] = {
        {" \t\r\nError: no such container\n\n", "Error: no such container",
         "\r\nError: no such container\n\n"},
        {"\u00A0\u2028a b\u3000\u2029\f\v", "a b", "\u2028a b\u3000\u2029\f\v"},
        {"a\n\nb", "a\n\nb", "a\n\nb"},
        {"\r\n \u0085", "", "\r\n \u0085"},
        {"", "", ""},
    };
    // Each text is checked against both expected values, and the text is printed when either one
    // fails.
    for (const auto& c : cases) {
        EXPECT_EQ(trimmedWhitespace(c.text), c.trimmed) << c.text;
        EXPECT_EQ(trimmedSpaces(c.text), c.trimmedSpaces) << c.text;
    }
}

} // namespace quaymark
