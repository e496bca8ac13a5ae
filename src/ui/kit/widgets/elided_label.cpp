#include "ui/kit/widgets/elided_label.h"

#include "ui/kit/widgets/kit_colors.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QScreen>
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

namespace {

LineWidths measureLine(const QString& text, const QFont& font, int kept) {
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

struct MeasuredLine {
    QString text;
    QFont font;
    int kept = 0;
    qreal dpi = 0;
    bool operator==(const MeasuredLine&) const = default;
};

size_t qHash(const MeasuredLine& line, size_t seed = 0) {
    return qHashMulti(seed, line.text, line.font, line.kept);
}

} // namespace

LineWidths lineWidths(const QString& text, const QFont& font, int kept) {
    // A row places its pieces on every change of its own and of its size, each time measuring
    // texts that seldom change: each is measured once (main thread only, as widgets are). Never
    // freed: fonts must not outlive the application at exit.
    static auto& measured = *new QHash<MeasuredLine, LineWidths>;
    const QScreen* screen = QGuiApplication::primaryScreen();
    MeasuredLine key{text, font, kept, screen ? screen->logicalDotsPerInch() : 0};
    if (const auto found = measured.constFind(key); found != measured.cend()) return *found;
    if (measured.size() >= 4096) measured.clear();
    const LineWidths widths = measureLine(text, font, kept);
    measured.insert(std::move(key), widths);
    return widths;
}

} // namespace quaymark
