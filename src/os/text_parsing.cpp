/*
 * Splits text into pieces or whitespace-separated words, as views into the caller's text, and
 * parses decimal integers and doubles that must take the whole text. The views live only as long
 * as that text.
 */
#include "os/text_parsing.h"

#include "os/ascii.h"

#include <charconv>
#include <limits>

namespace quaymark {

std::vector<std::string_view> splitKeepingEmpty(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        pieces.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        // An empty text gives one empty piece, and "a:b:" gives a, b and an empty last piece.
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

std::vector<std::string_view> splitDroppingEmpty(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (auto piece : splitKeepingEmpty(text, separator))
        if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSpace(text[i]))
            ++i;
        const size_t start = i;
        while (i < text.size() && !isSpace(text[i]))
            ++i;
        // Trailing whitespace leaves start equal to i, so no empty word is kept.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

namespace {

template <typename Int> std::optional<Int> parseSignedDecimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // Accumulate negatively so the type's minimum is reachable.
    Int value = 0;
    for (char c : text) {
        if (!isAsciiDigit(c)) return std::nullopt;
        const Int digit = static_cast<Int>(c - '0');
        // Checks before each step that value * 10 - digit stays at or above the minimum. For int32
        // with value -214748364, digit 8 passes (limit -214748364) and gives the minimum, while
        // digit 9 fails (limit -214748363).
        if (value < (std::numeric_limits<Int>::min() + digit) / 10) return std::nullopt;
        value = static_cast<Int>(value * 10 - digit);
    }
    if (!negative) {
        // "2147483648" reaches the int32 minimum but has no positive counterpart, so it gives
        // none.
        if (value == std::numeric_limits<Int>::min()) return std::nullopt;
        value = static_cast<Int>(-value);
    }
    return value;
}

} // namespace

std::optional<int32_t> parseInt32(std::string_view text) {
    return parseSignedDecimal<int32_t>(text);
}
std::optional<int64_t> parseInt64(std::string_view text) {
    return parseSignedDecimal<int64_t>(text);
}

std::optional<double> parseDouble(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // std::from_chars takes a leading minus but no plus, so one plus is dropped here, and a
        // sign after it, as in "+-1", is refused.
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

} // namespace quaymark
