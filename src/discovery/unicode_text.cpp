#include "discovery/unicode_text.h"

#include "os/ascii.h"
#include "os/unicode_library.h"

#include <algorithm>

#include <cstdio>
#include <memory>
#include <unicode/utf8.h>

namespace quaymark {

namespace {

void appendHex(std::string& out, const char* prefix, const char* format, uint32_t value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, format, value);
    out += prefix;
    out += digits;
}

int32_t lengthOf(std::string_view text) {
    return static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
}

// Case mapping in the root locale, straight on UTF-8.
std::string mappedCase(std::string_view text, bool upper) {
    const UnicodeLibrary* icu = unicodeLibrary();
    if (!icu) {
        std::string out(text);
        for (char& c : out)
            if (upper ? (c >= 'a' && c <= 'z') : (c >= 'A' && c <= 'Z')) c = static_cast<char>(c ^ 0x20);
        return out;
    }
    // Shared by every thread: a case map is only read once made.
    static const UCaseMap* const map = [icu] {
        UErrorCode status = U_ZERO_ERROR;
        UCaseMap* made = icu->caseMapOpen("", 0, &status);
        return U_SUCCESS(status) ? made : nullptr;
    }();
    if (!map) return std::string(text);
    const auto map8 = upper ? icu->utf8ToUpper : icu->utf8ToLower;
    std::string out(text.size() + 8, '\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = map8(map, out.data(), lengthOf(out), text.data(), lengthOf(text), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(static_cast<size_t>(length), '\0');
        status = U_ZERO_ERROR;
        length = map8(map, out.data(), length, text.data(), lengthOf(text), &status);
    }
    if (U_FAILURE(status)) return std::string(text);
    out.resize(static_cast<size_t>(length));
    return out;
}

// UTF-16 for the functions that take nothing else; an ill-formed byte becomes U+FFFD.
std::u16string utf16(const UnicodeLibrary& icu, std::string_view text, UErrorCode& status) {
    std::u16string out(text.size(), u'\0');
    int32_t length = 0;
    icu.fromUtf8(out.data(), static_cast<int32_t>(out.size()), &length, text.data(), lengthOf(text), 0xFFFD,
                 nullptr, &status);
    out.resize(static_cast<size_t>(length));
    return out;
}

std::string utf8(const UnicodeLibrary& icu, std::u16string_view text, UErrorCode& status) {
    std::string out(text.size() * 3, '\0');
    int32_t length = 0;
    icu.toUtf8(out.data(), lengthOf(out), &length, text.data(), static_cast<int32_t>(text.size()), &status);
    out.resize(static_cast<size_t>(std::max(length, 0)));
    return out;
}

// Format, bidi and line-separator characters. Without the library no character can be told
// apart, so every one is taken for such.
bool isInvisibleOrBreak(UChar32 c) {
    const UnicodeLibrary* icu = unicodeLibrary();
    if (!icu) return true;
    const auto type = icu->charType(c);
    return type == U_FORMAT_CHAR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

} // namespace

std::string lowercased(std::string_view text) {
    // Most of what we lowercase is ASCII (commands, paths); skip ICU for it.
    if (isAscii(text)) return asciiLowercased(text);
    return mappedCase(text, false);
}

std::string canonicalComposed(std::string_view text) {
    if (isAscii(text)) return std::string(text);
    const UnicodeLibrary* icu = unicodeLibrary();
    if (!icu) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = icu->nfcInstance(&status);
    const std::u16string source = utf16(*icu, text, status);
    if (U_FAILURE(status)) return std::string(text);
    std::u16string composed(source.size(), u'\0');
    int32_t length = icu->normalize(nfc, source.data(), static_cast<int32_t>(source.size()), composed.data(),
                                    static_cast<int32_t>(composed.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        composed.assign(static_cast<size_t>(length), u'\0');
        status = U_ZERO_ERROR;
        length = icu->normalize(nfc, source.data(), static_cast<int32_t>(source.size()), composed.data(),
                                length, &status);
    }
    if (U_FAILURE(status)) return std::string(text);
    composed.resize(static_cast<size_t>(length));
    std::string out = utf8(*icu, composed, status);
    return U_FAILURE(status) ? std::string(text) : out;
}

std::string uppercased(std::string_view text) {
    return mappedCase(text, true);
}

std::string_view trimmedBlanks(std::string_view text) {
    auto isBlank = [](UChar32 c) {
        if (c == '\t' || c == ' ') return true;
        if (c < 0x80) return false;
        const UnicodeLibrary* icu = unicodeLibrary();
        return icu && icu->charType(c) == U_SPACE_SEPARATOR;
    };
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
        // Back to the start of the last character, then read it forwards; an ill-formed one
        // is no blank.
        int32_t previous = end - 1;
        while (previous > begin && end - previous < 4 && U8_IS_TRAIL(s[previous]))
            --previous;
        int32_t next = previous;
        UChar32 c;
        U8_NEXT(s, next, end, c);
        if (next != end || !isBlank(c)) break;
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
    const UnicodeLibrary* icu = unicodeLibrary();
    if (!icu) {
        // Whole code points at least, so no character is cut in two.
        const auto* s = reinterpret_cast<const uint8_t*>(text.data());
        const int32_t length = lengthOf(text);
        for (int32_t i = 0; i < length;) {
            const int32_t start = i;
            UChar32 c;
            U8_NEXT(s, i, length, c);
            clusters.push_back(text.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
        }
        return clusters;
    }
    struct Closer {
        const UnicodeLibrary* icu;
        void operator()(UBreakIterator* iterator) const { icu->breakClose(iterator); }
    };
    UErrorCode status = U_ZERO_ERROR;
    thread_local std::unique_ptr<UBreakIterator, Closer> iterator(
        icu->breakOpen(UBRK_CHARACTER, "", nullptr, 0, &status), Closer{icu});
    UText* utext = icu->textOpenUtf8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    if (!iterator || U_FAILURE(status)) {
        icu->textClose(utext);
        clusters.push_back(text);
        return clusters;
    }
    icu->breakSetText(iterator.get(), utext, &status);
    int32_t start = icu->breakFirst(iterator.get());
    for (int32_t end = icu->breakNext(iterator.get()); end != UBRK_DONE;
         start = end, end = icu->breakNext(iterator.get()))
        clusters.push_back(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
    // The iterator keeps a shallow copy of the text; it is set again before its next use.
    icu->textClose(utext);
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
        } else if (c >= 0x80 && isInvisibleOrBreak(c)) {
            appendHex(out, "\\u", "%04X", static_cast<uint32_t>(c));
        } else {
            out.append(text.data() + start, static_cast<size_t>(i - start));
        }
    }
    return out;
}

} // namespace quaymark
