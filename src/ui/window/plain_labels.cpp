#include "ui/window/plain_labels.h"

#include "ui/kit/widgets/kit_colors.h"

namespace quaymark {

QLabel* styledLabel(const QString& text, const QFont& font, NamedColor color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    if (color != NamedColor::primary) {
        QPalette tinted = label->palette();
        tinted.setColor(QPalette::WindowText, resolveColor(color, tinted));
        label->setPalette(tinted);
    }
    return label;
}

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget* parent) : QLabel(parent), mode_(mode) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text) {
    if (text == full_ && !QLabel::text().isEmpty()) return;
    full_ = text;
    setToolTip({});
    elide();
    updateGeometry();
}

QSize ElidedLabel::minimumSizeHint() const {
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3, QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const {
    return {fontMetrics().horizontalAdvance(full_) + 2, QLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide() {
    QString line = full_;
    line.replace('\n', ' ');
    setText(fontMetrics().elidedText(line, mode_, std::max(0, contentsRect().width())));
}

} // namespace quaymark
