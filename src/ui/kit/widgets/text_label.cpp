/*
 * Builds and styles plain-text labels, doubles ampersands so that mnemonic-reading widgets show
 * them as written, and binds a label's text colour to the palette.
 */
#include "ui/kit/widgets/text_label.h"

#include "ui/kit/widgets/palette_binding.h"

#include <QLabel>

namespace quaymark {

QLabel* textLabel(const QString& text, const QFont& font, Color color, QWidget* parent) {
    return styleLabel(new QLabel(text, parent), font, color);
}

QLabel* styleLabel(QLabel* label, const QFont& font, Color color) {
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    // Primary is skipped, so the label keeps its palette's own text colour and gets no binding.
    if (color != Color(NamedColor::primary)) setTextColor(label, color);
    return label;
}

QString mnemonicFree(const QString& text) {
    QString doubled = text;
    // "Save & Quit" becomes "Save && Quit".
    doubled.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return doubled;
}

QString mnemonicFree(const std::string& text) {
    return mnemonicFree(QString::fromStdString(text));
}

void setTextColor(QLabel* label, Color color) {
    bindRoleColor(label, QPalette::WindowText, color);
}

} // namespace quaymark
