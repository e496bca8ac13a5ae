#pragma once

#include "ui/kit/color.h"

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace quaymark {

// A plain-text label in the given font; in the primary colour unless another is given.
QLabel* textLabel(const QString& text, const QFont& font, QWidget* parent,
                  NamedColor color = NamedColor::primary);
// Draws the label's text in a named colour of its palette's look.
void setTextColor(QLabel* label, NamedColor color);

} // namespace quaymark
