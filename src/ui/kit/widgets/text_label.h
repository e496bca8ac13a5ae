#pragma once

#include "ui/kit/color.h"

#include <QFont>
#include <QString>

#include <string>

class QLabel;
class QWidget;

namespace quaymark {

// Labels of plain text (never markup) in a font and a colour; primary leaves the palette's own.

QLabel* textLabel(const QString& text, const QFont& font, Color color = NamedColor::primary,
                  QWidget* parent = nullptr);

// Makes an existing label (an elided one, say) plain text in a font and a colour; returns it.
QLabel* styleLabel(QLabel* label, const QFont& font, Color color = NamedColor::primary);

// Text for a widget that reads "&" as the mark of a keyboard mnemonic (a button, checkbox, tab,
// menu or action): every "&" doubled, so it shows as written and makes no shortcut.
QString mnemonicFree(const QString& text);
QString mnemonicFree(const std::string& text);

// Draws the label's text in a colour, resolved again whenever the look changes.
void setTextColor(QLabel* label, Color color);

} // namespace quaymark
