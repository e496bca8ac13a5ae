#include "discovery/unicode_text.h"

#include "os/ascii.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

namespace quaymark {

namespace {

void appendHex(std::string& out, const char* prefix, const char* format, uint32_t value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, format, value);
    out += prefix;
    out += digits;
}

} // namespace

std::string lowercased(std::string_view text) {
    // Most of what we lowercase is ASCII (commands, paths); skip ICU for it.
    if (isAscii(text)) return asciiLowercased(text);
    icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::string canonicalComposed(std::string_view text) {
    if (isAscii(text)) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return std::string(text);
    const icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    const icu::UnicodeString composed = nfc->normalize(u, status);
    if (U_FAILURE(status)) return std::string(text);
    std::string out;
    composed.toUTF8String(out);
    return out;
}

std::string uppercased(std::string_view text) {
    icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    u.toUpper(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::string_view trimmedBlanks(std::string_view text) {
    auto isBlank = [](UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; };
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    auto length = static_cast<int32_t>(text.size());
    int32_t begin = 0;
    while (begin < length) {
        int32_t next = begin;
        UChar32 c;
        U8_NEXT(s, next, length, c);
        if (!isBlank(c)) break;
        begin = next;
    }
    int32_t end = length;
    while (end > begin) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(s, begin, previous, c);
        if (!isBlank(c)) break;
        end = previous;
    }
    return text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

std::vector<std::string_view> graphemeClusters(std::string_view text) {
    std::vector<std::string_view> clusters;
    if (isAscii(text) && text.find('\r') == std::string_view::npos) {
        clusters.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i)
            clusters.push_back(text.substr(i, 1));
        return clusters;
    }
    UErrorCode status = U_ZERO_ERROR;
    thread_local std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    if (!iterator || U_FAILURE(status)) {
        utext_close(utext);
        clusters.push_back(text);
        return clusters;
    }
    iterator->setText(utext, status);
    int32_t start = iterator->first();
    for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; start = end, end = iterator->next())
        clusters.push_back(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
    // Detach before closing: the iterator keeps only a shallow reference.
    static const icu::UnicodeString empty;
    iterator->setText(empty);
    utext_close(utext);
    return clusters;
}

bool appendControlEscape(std::string& out, int32_t c) {
    switch (c) {
    case '\b':
        out += "\\b";
        return true;
    case '\f':
        out += "\\f";
        return true;
    case '\n':
        out += "\\n";
        return true;
    case '\r':
        out += "\\r";
        return true;
    case '\t':
        out += "\\t";
        return true;
    default:
        break;
    }
    if (c < 0 || c >= 0x20) return false;
    out += '^';
    out += static_cast<char>(c + 0x40);
    return true;
}

std::string escapedForTerminal(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int64_t>(text.size());
    int64_t i = 0;
    while (i < length) {
        const int64_t start = i;
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0) {
            for (int64_t b = start; b < i; ++b)
                appendHex(out, "\\x", "%02x", s[b]);
            continue;
        }
        if (appendControlEscape(out, c)) continue;
        if (c == 0x7f) {
            out += "^?";
        } else if (c >= 0x80 && c <= 0x9f) {
            appendHex(out, "\\x", "%02x", static_cast<uint32_t>(c));
        } else if (const auto type = u_charType(c);
                   type == U_FORMAT_CHAR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR) {
            appendHex(out, "\\u", "%04X", static_cast<uint32_t>(c));
        } else {
            out.append(text.data() + start, static_cast<size_t>(i - start));
        }
    }
    return out;
}

} // namespace quaymark
