/*
 * Makes a label in a given font that never reads its text as markup.
 */
#include "ui/window/plain_labels.h"

#include "ui/kit/widgets/kit_colors.h"

namespace quaymark {

QLabel* styledLabel(const QString& text, const QFont& font, NamedColor color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Plain text, so angle brackets in process names or paths show as they are.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    // Primary keeps the inherited text colour. Any other colour is resolved against the label's
    // own palette and replaces only WindowText.
    if (color != NamedColor::primary) {
        QPalette tinted = label->palette();
        tinted.setColor(QPalette::WindowText, resolveColor(color, tinted));
        label->setPalette(tinted);
    }
    return label;
}

} // namespace quaymark
