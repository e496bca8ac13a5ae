#include "ui/kit/widgets/clamped_label.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quaymark {

ClampedLabel::ClampedLabel(int maxLines, QWidget* parent) : QLabel(parent), maxLines_(maxLines) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QStringList ClampedLabel::shownLines(int width) const {
    QStringList lines;
    QString whole = text();
    whole.replace('\n', QChar::LineSeparator);
    if (whole.isEmpty() || width <= 0) return lines;
    QTextLayout layout(whole, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qsizetype lastStart = 0;
    bool cut = false;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (maxLines_ > 0 && lines.size() == maxLines_ - 1) {
            // The last line gets the rest of the text, cut with "…" when it does not fit.
            lastStart = line.textStart();
            cut = true;
            break;
        }
        QString piece = whole.mid(line.textStart(), line.textLength());
        while (piece.endsWith(QChar::LineSeparator))
            piece.chop(1);
        lines << piece;
    }
    layout.endLayout();
    if (cut) {
        QString rest = whole.mid(lastStart);
        rest.replace(QChar::LineSeparator, ' ');
        lines << fontMetrics().elidedText(rest, Qt::ElideRight, width);
    }
    return lines;
}

QSize ClampedLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    QString line = text();
    line.replace('\n', ' ');
    // Measured as the lines are laid out: whole pixels of the font's metrics can come out a pixel
    // short of the width the layout needs, which breaks the last letter onto a line of its own.
    QTextLayout layout(line, font());
    layout.beginLayout();
    QTextLine measured = layout.createLine();
    double natural = 0;
    if (measured.isValid()) {
        measured.setLineWidth(std::numeric_limits<int>::max() / 4);
        natural = measured.naturalTextWidth();
    }
    layout.endLayout();
    const int width = static_cast<int>(std::ceil(natural));
    return {width + margins.left() + margins.right(),
            heightForWidth(width + margins.left() + margins.right())};
}

QSize ClampedLabel::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    return {margins.left() + margins.right() + 1,
            fontMetrics().lineSpacing() + margins.top() + margins.bottom()};
}

int ClampedLabel::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    const auto lines = static_cast<int>(shownLines(width - margins.left() - margins.right()).size());
    return std::max(1, lines) * fontMetrics().lineSpacing() + margins.top() + margins.bottom();
}

void ClampedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    const QRect box = contentsRect();
    const int step = fontMetrics().lineSpacing();
    int y = box.top();
    for (const QString& line : shownLines(box.width())) {
        painter.drawText(QRect(box.left(), y, box.width(), step),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += step;
    }
}

} // namespace quaymark
