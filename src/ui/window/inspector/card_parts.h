#pragma once

#include "ui/kit/color.h"

#include <QFont>
#include <QLabel>
#include <QString>

namespace quaymark {

// Shared pieces of the inspector's cards.

// Fills `owner` with `content` on the card background.
void placeCard(QWidget* owner, QWidget* content, double padding, double cornerRadius);

} // namespace quaymark
