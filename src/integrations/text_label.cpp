#include "integrations/text_label.h"

#include "ui/kit/widgets/kit_colors.h"

#include <QLabel>

namespace quaymark {

QLabel* textLabel(const QString& text, const QFont& font, QWidget* parent, NamedColor color) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    if (color != NamedColor::primary) setTextColor(label, color);
    return label;
}

void setTextColor(QLabel* label, NamedColor color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, resolveColor(color, palette));
    label->setPalette(palette);
}

} // namespace quaymark
