/*
 * Converts the kit's view colours to Qt colours and back and builds the kit's palettes. Role names
 * (primary, secondary, tertiary, accent) resolve through the palette passed in, so they follow the
 * palette a widget carries, while other names come from the named table for the look read off that
 * palette's window colour. controlBoundaryColor derives a field outline from the window text and
 * holds it to a contrast floor against both backgrounds, and kitPalette fills every role for one
 * look.
 */
#include "ui/kit/widgets/kit_colors.h"

#include "ui/kit/contrast.h"

namespace quaymark {

Look lookOf(const QPalette& palette) {
    // A window at lightness 0.2 gives dark; exactly 0.5 already counts as light.
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? Look::dark : Look::light;
}

QColor toQColor(Rgba rgba) {
    return QColor(rgba.r, rgba.g, rgba.b, rgba.a);
}

Rgba toRgba(const QColor& color) {
    const QColor c = color.toRgb();
    // Converting with toRgb first means colours given in HSV or other specs still yield red, green
    // and blue channels.
    return {uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()), uint8_t(c.alpha())};
}

QColor withOpacity(QColor color, double opacity) {
    // The opacity multiplies the alpha already there: 0.5 on a colour at alpha 0.6 gives 0.3.
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

QColor resolveColor(const Color& color, const QPalette& palette) {
    // A colour that is not named is a plain RGB value and goes through rgbaFromRgb.
    if (!color.isNamed()) return toQColor(rgbaFromRgb(color.rgb()));
    switch (color.name()) {
    case NamedColor::primary:
        return palette.color(QPalette::WindowText);
    case NamedColor::secondary:
    case NamedColor::tertiary:
        // Secondary and tertiary are the window text faded by the alpha roleAlpha gives each name.
        return withOpacity(palette.color(QPalette::WindowText), roleAlpha(color.name()));
    case NamedColor::accent:
        return palette.color(QPalette::Highlight);
    default:
        return toQColor(namedColorRgba(color.name(), lookOf(palette)));
    }
}

QColor windowBackgroundColor(const QPalette& palette) {
    return palette.color(QPalette::Window);
}

QColor controlBackgroundColor(const QPalette& palette) {
    return palette.color(QPalette::Base);
}

namespace {

Rgba opaque(const QColor& color) {
    const QColor c = color.toRgb();
    // Compositing over opaque black turns a translucent background into the solid colour the
    // contrast maths needs.
    return compositeOver({uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()), uint8_t(c.alpha())},
                         Rgba{0, 0, 0, 255});
}

} // namespace

QColor controlBoundaryColor(const QPalette& palette) {
    constexpr double kFloor = 3.0;
    const Rgba base = opaque(controlBackgroundColor(palette));
    const Rgba window = opaque(windowBackgroundColor(palette));
    const QColor ink = palette.color(QPalette::WindowText);
    // The outline starts as the window text at 45 percent, laid over the field background so it is
    // opaque.
    const QColor soft = withOpacity(ink, 0.45);
    Rgba line = compositeOver(
        {uint8_t(soft.red()), uint8_t(soft.green()), uint8_t(soft.blue()), uint8_t(soft.alpha())}, base);
    // The floor is applied against the field background first, then against the window.
    line = withContrastFloor(withContrastFloor(line, base, kFloor), window, kFloor);
    return toQColor(line);
}

QPalette kitPalette(Look look) {
    const bool dark = look == Look::dark;
    const QColor window = toQColor(windowBackground(look));
    const QColor base = toQColor(controlBackground(look));
    const QColor text = toQColor(namedColorRgba(NamedColor::primary, look));
    const QColor accent = toQColor(namedColorRgba(NamedColor::accent, look));
    const QColor button = dark ? QColor(0x3A, 0x3A, 0x3C) : QColor(0xF6, 0xF6, 0xF6);
    // This constructor derives the remaining roles from the button and window colours; the calls
    // below then set each role the kit needs.
    QPalette p(button, window);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, dark ? QColor(0x26, 0x26, 0x28) : QColor(0xF4, 0xF5, 0xF5));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, withOpacity(text, roleAlpha(NamedColor::tertiary)));
    p.setColor(QPalette::Link, accent);
    p.setColor(QPalette::Light, dark ? QColor(0x4A, 0x4A, 0x4C) : Qt::white);
    p.setColor(QPalette::Midlight, dark ? QColor(0x40, 0x40, 0x42) : QColor(0xE3, 0xE3, 0xE3));
    p.setColor(QPalette::Mid, dark ? QColor(0x30, 0x30, 0x32) : QColor(0xB8, 0xB8, 0xB8));
    p.setColor(QPalette::Dark, dark ? QColor(0x1A, 0x1A, 0x1C) : QColor(0x9F, 0x9F, 0x9F));
    p.setColor(QPalette::Shadow, Qt::black);
    // Disabled text in all three text roles takes the faded tertiary colour, the same as
    // placeholder text.
    const QColor disabled = withOpacity(text, roleAlpha(NamedColor::tertiary));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    // Fusion etches disabled text with the light role; our flat look has no etching.
    p.setColor(QPalette::Disabled, QPalette::Light, Qt::transparent);
    return p;
}

} // namespace quaymark
