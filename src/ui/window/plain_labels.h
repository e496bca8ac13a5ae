#pragma once

#include "ui/kit/color.h"

#include <QFont>
#include <QLabel>

namespace quaymark {

// A label of plain text in a font and a named colour (primary leaves the palette's text colour).
QLabel* styledLabel(const QString& text, const QFont& font, NamedColor color, QWidget* parent);

} // namespace quaymark
