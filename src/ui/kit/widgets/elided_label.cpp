#include "ui/kit/widgets/elided_label.h"

#include "ui/kit/widgets/kit_colors.h"

#include <QPainter>
#include <QStyle>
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
    const int flags = (horizontal ? horizontal : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine;
    const QString shown = shownText();
    painter.drawText(contentsRect(), flags, shown);
    if (!hasSelectedText()) return;
    // The selection in the highlight's colours: the selected characters of a whole text, all of a cut
    // one (what is copied is the selection of the whole text).
    QString line = text();
    line.replace('\n', ' ');
    const QFontMetricsF metrics(font());
    const QRectF placed = QStyle::alignedRect(
        layoutDirection(), Qt::Alignment(flags),
        QSize(int(std::ceil(metrics.horizontalAdvance(shown))), height()), contentsRect());
    QRectF selected = placed;
    if (shown == line) {
        const int start = selectionStart();
        selected.setLeft(placed.left() + metrics.horizontalAdvance(line.left(start)));
        selected.setWidth(metrics.horizontalAdvance(line.mid(start, selectedText().size())));
    }
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    painter.fillRect(selected.intersected(QRectF(contentsRect())),
                     palette().color(group, QPalette::Highlight));
    painter.setClipRect(selected);
    painter.setPen(palette().color(group, QPalette::HighlightedText));
    painter.drawText(contentsRect(), flags, shown);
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
