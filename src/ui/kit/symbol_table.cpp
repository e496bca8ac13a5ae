/*
 * Maps a symbol name to a codepoint of the embedded symbol font in two steps. A linear search of
 * the symbol table finds the glyph name, then a binary search of the codepoint table, which is
 * sorted by glyph name, finds its code.
 */
#include "ui/kit/symbol_table.h"

#include <algorithm>
#include <iterator>

namespace quaymark {

namespace {

struct SymbolName {
    std::string_view symbol;
    std::string_view glyph;
};

struct GlyphCode {
    std::string_view glyph;
    char32_t code;
};

constexpr SymbolName kSymbols[] = {
#include "ui/kit/symbol_names.inc"
};

// Sorted by glyph name.
constexpr GlyphCode kCodes[] = {
#include "ui/kit/symbol_codepoints.inc"
};

} // namespace

std::optional<char32_t> symbolCodepoint(std::string_view symbolName) {
    // A linear scan; when a symbol name appears twice, the first entry wins.
    auto symbol = std::find_if(std::begin(kSymbols), std::end(kSymbols),
                               [&](const SymbolName& s) { return s.symbol == symbolName; });
    if (symbol == std::end(kSymbols)) return std::nullopt;
    // lower_bound relies on kCodes being sorted by glyph under string_view's <; an entry out of
    // order may be missed.
    auto code = std::lower_bound(std::begin(kCodes), std::end(kCodes), symbol->glyph,
                                 [](const GlyphCode& c, std::string_view name) { return c.glyph < name; });
    // lower_bound gives the first entry that is not less than the name, so equality must be
    // checked; a glyph with no code gives nothing.
    if (code == std::end(kCodes) || code->glyph != symbol->glyph) return std::nullopt;
    return code->code;
}

} // namespace quaymark
