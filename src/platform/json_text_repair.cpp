#include "platform/json_text_repair.h"

#include "discovery/unicode_text.h"

#include <optional>

namespace quaymark {

namespace {

// The code unit of a "\uXXXX" escape starting at text[at] (the backslash).
std::optional<unsigned> escapedUnit(std::string_view text, size_t at) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
    unsigned unit = 0;
    for (size_t i = at + 2; i < at + 6; ++i) {
        const char c = text[i];
        unit <<= 4;
        if (c >= '0' && c <= '9')
            unit |= unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            unit |= unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            unit |= unsigned(c - 'A' + 10);
        else
            return std::nullopt;
    }
    return unit;
}

bool isHigh(unsigned unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLow(unsigned unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::string repairedJsonText(std::string_view bytes) {
    const std::string text = decodeUtf8Lossy(bytes);
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!inString) {
            inString = c == '"';
            out += c;
            continue;
        }
        if (c == '"') {
            inString = false;
        } else if (c == '\\' && i + 1 < text.size()) {
            const auto unit = escapedUnit(text, i);
            if (unit && isHigh(*unit)) {
                const auto next = escapedUnit(text, i + 6);
                if (next && isLow(*next)) {
                    out.append(text, i, 12);
                    i += 11;
                } else {
                    out += "\\ufffd";
                    i += 5;
                }
                continue;
            }
            if (unit && isLow(*unit)) {
                out += "\\ufffd";
                i += 5;
                continue;
            }
            // Any other escape: both characters, so an escaped quote does not end the string.
            out += c;
            out += text[++i];
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace quaymark
