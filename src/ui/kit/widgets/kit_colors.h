#pragma once

#include "ui/kit/color.h"
#include "ui/kit/named_colors.h"

#include <QColor>
#include <QPalette>

namespace quaymark {

// Light or dark, read from a palette: a dark window colour means the dark look.
Look lookOf(const QPalette& palette);

QColor toQColor(Rgba rgba);
Rgba toRgba(const QColor& color);

// A view colour in the look of the palette: hues from the named table, roles from the palette
// (primary = window text, secondary and tertiary = the same at lower alpha, accent = highlight).
QColor resolveColor(const Color& color, const QPalette& palette);

// The colour with its alpha multiplied by opacity.
QColor withOpacity(QColor color, double opacity);

QColor windowBackgroundColor(const QPalette& palette);
QColor controlBackgroundColor(const QPalette& palette);

// The outline of a control (a check box, a field): opaque, and at least 3:1 against both the window
// and the cards and fields it sits on, in either look.
QColor controlBoundaryColor(const QPalette& palette);

// Our own full palette for a look, based on the Fusion style's roles.
QPalette kitPalette(Look look);

} // namespace quaymark
