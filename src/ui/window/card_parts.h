#pragma once

#include "ui/kit/color.h"

#include <QFont>
#include <QLabel>
#include <QString>

namespace quaymark {

// Shared pieces of the inspector's cards.

// A label of the cards: plain text (never markup) in a font and a named colour.
QLabel* cardLabel(const QString& text, const QFont& font, Color color = NamedColor::primary);

// Recolours a card label, as a figure's colour follows its value.
void setLabelColor(QLabel* label, Color color);

// Fills `owner` with `content` on the card background.
void placeCard(QWidget* owner, QWidget* content, double padding, double cornerRadius);

} // namespace quaymark
