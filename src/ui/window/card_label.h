#pragma once

#include "ui/kit/color.h"

#include <QFont>
#include <QLabel>
#include <QString>

namespace quaymark {

// A label of the inspector's cards: plain text (never markup) in a font and a named colour.
QLabel* cardLabel(const QString& text, const QFont& font, Color color = NamedColor::primary);

// Recolours a card label, as a figure's colour follows its value.
void setLabelColor(QLabel* label, Color color);

} // namespace quaymark
