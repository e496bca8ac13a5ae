/*
 * Checks the Unicode text helpers on text beyond ASCII: case mapping that can change a string's
 * length, canonical composition, trimming of Unicode blanks, splitting into grapheme clusters and
 * escaping for a terminal.
 */
#include "discovery/unicode_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quaymark {

TEST(UnicodeText, CaseAndCompositionOfTextsBeyondAscii) {
    EXPECT_EQ(lowercased("ÄRGER Über"), "ärger über");
    EXPECT_EQ(lowercased("ΣΊΣΥΦΟΣ"), "σίσυφος"); // a final sigma
    EXPECT_EQ(uppercased("straße"), "STRASSE");  // longer than what it came from
    EXPECT_EQ(uppercased("api"), "API");
    EXPECT_EQ(canonicalComposed("cafe\u0301"), "caf\u00e9");
    EXPECT_EQ(canonicalComposed("caf\u00e9"), "caf\u00e9");
    EXPECT_EQ(lowercased("A\xff"), "a\xff"); // an ill-formed byte neither stops nor is lost
}

TEST(UnicodeText, BlanksClustersAndTerminalEscapes) {
    // Blanks include no-break and ideographic spaces, while a line break is not one, as the second
    // case keeps its trailing one.
    EXPECT_EQ(trimmedBlanks("\u00a0\t web\u3000 "), "web");
    EXPECT_EQ(trimmedBlanks(" a\n"), "a\n");
    EXPECT_EQ(trimmedBlanks("a\xa0 "), "a\xa0"); // a lone trail byte is no blank
    EXPECT_EQ(trimmedBlanks("\u00a0\u2003"), "");

    // A combining accent stays with its base letter, CR LF forms one cluster and two regional
    // indicators form one cluster.
    const std::vector<std::string_view> clusters = graphemeClusters("e\u0301\r\n\U0001F1E9\U0001F1EAx");
    EXPECT_EQ(clusters, (std::vector<std::string_view>{"e\u0301", "\r\n", "\U0001F1E9\U0001F1EA", "x"}));

    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"caf\u00e9 \u4e2d", "caf\u00e9 \u4e2d"}, {"evil\u202egnp.exe", "evil\\u202Egnp.exe"},
        {"a\u2028b\u200bc", "a\\u2028b\\u200Bc"}, {"\x1b[31m\x7f", "^[[31m^?"},
        {"\xc2\x85\xff", "\\x85\\xff"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escapedForTerminal(c.text), c.shown) << c.text;
}

} // namespace quaymark
