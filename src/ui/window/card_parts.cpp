#include "ui/window/card_parts.h"

#include "ui/kit/widgets/card_frame.h"
#include "ui/kit/widgets/kit_colors.h"

#include <QApplication>
#include <QVBoxLayout>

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

void placeCard(QWidget* owner, QWidget* content, double padding, double cornerRadius) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card(content, padding, cornerRadius));
}

} // namespace quaymark
