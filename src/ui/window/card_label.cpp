#include "ui/window/card_label.h"

#include "ui/kit/widgets/kit_colors.h"

#include <QApplication>

namespace quaymark {

QLabel* cardLabel(const QString& text, const QFont& font, Color color) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    setLabelColor(label, color);
    return label;
}

void setLabelColor(QLabel* label, Color color) {
    // Roles resolve against the application's colours, not a tint set before.
    QPalette tinted = label->palette();
    tinted.setColor(QPalette::WindowText, resolveColor(color, QApplication::palette(label)));
    label->setPalette(tinted);
}

} // namespace quaymark
