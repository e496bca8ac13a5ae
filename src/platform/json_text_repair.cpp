#include "platform/json_text_repair.h"

#include "os/utf8.h"

#include <nlohmann/json.hpp>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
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

bool isNumberCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Whether the number token reads as an infinity, as the JSON parser reads it (strtod in the C
// locale, whatever the process's locale).
bool overflows(const std::string& token) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    char* end = nullptr;
    const double value = strtod_l(token.c_str(), &end, c);
    return std::isinf(value);
}

// The end of the string token that starts with the quote at text[at]: the index after its
// closing quote, or the text's size.
size_t stringEnd(std::string_view text, size_t at) {
    for (size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return text.size();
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

std::string withoutOverflowingNumbers(std::string_view text, std::set<std::string>& members) {
    std::string out;
    out.reserve(text.size());
    int depth = 0;
    std::string_view member; // the outermost object's member being read, as its JSON string
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            const size_t end = stringEnd(text, i);
            const std::string_view token = text.substr(i, end - i);
            // A string in the outermost object followed by a colon names a member.
            if (depth == 1) {
                size_t next = end;
                while (next < text.size() &&
                       (text[next] == ' ' || text[next] == '\t' || text[next] == '\n' || text[next] == '\r'))
                    ++next;
                if (next < text.size() && text[next] == ':') member = token;
            }
            out += token;
            i = end;
            continue;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            size_t end = i;
            while (end < text.size() && isNumberCharacter(text[end]))
                ++end;
            const std::string token(text.substr(i, end - i));
            if (overflows(token)) {
                out += "null";
                const auto name = nlohmann::json::parse(member, nullptr, false);
                if (depth >= 1 && name.is_string()) members.insert(name.get<std::string>());
            } else {
                out += token;
            }
            i = end;
            continue;
        }
        if (c == '{' || c == '[') ++depth;
        if (c == '}' || c == ']') --depth;
        out += c;
        ++i;
    }
    return out;
}

} // namespace quaymark
