/*
 * Splits text into non-empty lines and trims spaces, matching the listed Unicode breaks and spaces
 * as raw UTF-8 byte sequences. breakLength finds a break while scanning forward. trailingBreak,
 * leadingSpace and trailingSpace each test for one sequence at an end, and the trim functions
 * strip repeatedly until none is left.
 */
#include "discovery/text_lines.h"

namespace quaymark {

namespace {

// Length of the line break starting at `at`, or 0.
size_t breakLength(std::string_view text, size_t at) {
    // byte() reads 0 past the end, so a multi-byte sequence cut off at the end of the text is no
    // break.
    const auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    switch (byte(at)) {
    case '\n':
    case '\r':
    case '\v':
    case '\f':
        return 1;
    case 0xC2:
        // These byte pairs and triples are the UTF-8 forms of U+0085, U+2028 and U+2029, the same
        // characters trailingBreak matches.
        return byte(at + 1) == 0x85 ? 2 : 0;
    case 0xE2:
        return byte(at + 1) == 0x80 && (byte(at + 2) == 0xA8 || byte(at + 2) == 0xA9) ? 3 : 0;
    default:
        return 0;
    }
}

// The space separators (Zs) and tab, as UTF-8.
constexpr std::string_view kSpaces[] = {
    " ",      "\t",     "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004",
    "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u202F", "\u205F", "\u3000",
};

size_t leadingSpace(std::string_view text) {
    for (std::string_view s : kSpaces)
        if (text.starts_with(s)) return s.size();
    return 0;
}

size_t trailingSpace(std::string_view text) {
    for (std::string_view s : kSpaces)
        if (text.ends_with(s)) return s.size();
    return 0;
}

size_t trailingBreak(std::string_view text) {
    for (std::string_view s : {"\n", "\r", "\v", "\f", "\u0085", "\u2028", "\u2029"})
        if (text.ends_with(s)) return s.size();
    return 0;
}

} // namespace

std::vector<std::string_view> nonEmptyLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t length = breakLength(text, i);
        if (length == 0) {
            ++i;
            continue;
        }
        // Empty lines are dropped, so CR LF needs no special case.
        if (i > start) lines.push_back(text.substr(start, i - start));
        i += length;
        start = i;
    }
    // Text after the last break still forms a line; for example, "a\r\n\nb" gives "a" and "b".
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::string_view trimmedSpaces(std::string_view text) {
    while (size_t n = leadingSpace(text))
        text.remove_prefix(n);
    while (size_t n = trailingSpace(text))
        text.remove_suffix(n);
    return text;
}

std::string_view trimmedWhitespace(std::string_view text) {
    // At any one position at most one of the two can match, so the sum is the length of whichever
    // did; the loop ends when neither does.
    while (size_t n = leadingSpace(text) + breakLength(text, 0))
        text.remove_prefix(n);
    while (size_t n = trailingSpace(text) + trailingBreak(text))
        text.remove_suffix(n);
    return text;
}

} // namespace quaymark
