/*
 * Turns colours into text for messages and test output: a named colour prints its name, and a
 * fixed colour prints as a hash followed by six upper-case hex digits.
 */
#include "ui/kit/color.h"

#include <cstdio>

namespace quaymark {

const char* colorName(NamedColor name) {
    switch (name) {
    case NamedColor::red:
        return "red";
    case NamedColor::orange:
        return "orange";
    case NamedColor::yellow:
        return "yellow";
    case NamedColor::green:
        return "green";
    case NamedColor::mint:
        return "mint";
    case NamedColor::teal:
        return "teal";
    case NamedColor::cyan:
        return "cyan";
    case NamedColor::blue:
        return "blue";
    case NamedColor::indigo:
        return "indigo";
    case NamedColor::purple:
        return "purple";
    case NamedColor::pink:
        return "pink";
    case NamedColor::brown:
        return "brown";
    case NamedColor::gray:
        return "gray";
    case NamedColor::primary:
        return "primary";
    case NamedColor::secondary:
        return "secondary";
    case NamedColor::tertiary:
        return "tertiary";
    case NamedColor::accent:
        return "accent";
    }
    // Reached only for a value outside the enumerators, such as one cast from an int.
    return "?";
}

std::ostream& operator<<(std::ostream& out, const Color& color) {
    if (color.isNamed()) return out << colorName(color.name());
    // Eight bytes hold the hash, six digits and the terminator; srgb masks the value to 24 bits,
    // so six digits always fit.
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(color.rgb()));
    return out << text;
}

} // namespace quaymark
