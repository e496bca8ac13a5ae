#include "ui/kit/widgets/elided_label.h"

#include "ui/kit/widgets/kit_colors.h"

#include <QPainter>
#include <QTextBoundaryFinder>

#include <cmath>

namespace quaymark {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : ElidedLabel(parent) {
    setText(text);
}

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget* parent) : ElidedLabel(parent) {
    mode_ = mode;
}

QSize ElidedLabel::minimumSizeHint() const {
    return {1, QLabel::minimumSizeHint().height()};
}

QString ElidedLabel::shownText() const {
    QString line = text();
    line.replace('\n', ' ');
    return fontMetrics().elidedText(line, mode_, contentsRect().width());
}

void ElidedLabel::setColor(Color color) {
    color_ = color;
    update();
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(color_ ? resolveColor(*color_, palette()) : palette().color(foregroundRole()));
    painter.setFont(font());
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    painter.drawText(contentsRect(),
                     (horizontal ? horizontal : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
                     shownText());
}

LineWidths lineWidths(const QString& text, const QFont& font, int kept) {
    QString line = text;
    line.replace('\n', ' ');
    // Whole points, rounded up: a width rounded down would cut the text it was measured for.
    const QFontMetricsF metrics(font);
    const auto advance = [&](const QString& piece) { return std::ceil(metrics.horizontalAdvance(piece)); };
    LineWidths widths;
    widths.whole = advance(line);
    // Characters as the reader counts them: a letter with its marks, an emoji with its joiners.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
    qsizetype end = 0;
    for (int count = 0; count < kept && end >= 0 && end < line.size(); ++count)
        end = graphemes.toNextBoundary();
    widths.kept = end < 0 || end >= line.size() ? widths.whole : advance(line.left(end) + QChar(0x2026));
    return widths;
}

} // namespace quaymark
