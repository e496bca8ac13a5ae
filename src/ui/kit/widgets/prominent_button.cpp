/*
 * A push button that draws its own accent-filled rounded body, an optional symbol and a white
 * label. sizeHint and paintEvent share the same measurements: kPadding on each side, and a symbol
 * slot of fontSize_ plus kGap. Because of this, the centred content fits the hinted width.
 */
#include "ui/kit/widgets/prominent_button.h"

#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/focus_ring.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/symbol_painter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quaymark {

namespace {
constexpr double kPadding = 10;
constexpr double kGap = 5;
} // namespace

ProminentButton::ProminentButton(const QString& text, std::string symbol, double fontSize, QWidget* parent)
    : QPushButton(text, parent), symbol_(std::move(symbol)), fontSize_(fontSize) {
    setFont(kitFont(fontSize_, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ProminentButton::sizeHint() const {
    const QFontMetricsF fm(font());
    const double symbolWidth = symbol_.empty() ? 0 : fontSize_ + kGap;
    // Example: fontSize_ 13 with a symbol and a text advance of 60 gives 20 + 18 + 60 = 98 wide.
    // Heights pad 4 on each side up to size 13, and 7 above that.
    return QSize(static_cast<int>(std::ceil(2 * kPadding + symbolWidth + fm.horizontalAdvance(text()))),
                 static_cast<int>(std::ceil(fm.height() + 2 * (fontSize_ > 13 ? 7 : 4))));
}

void ProminentButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = resolveColor(NamedColor::accent, palette());
    // Darkened with darker(115) while pressed.
    if (isDown()) fill = fill.darker(115);
    const double opacity = isEnabled() ? 1.0 : 0.45;
    // The opacity dims everything drawn after it, including the focus ring, symbol and label.
    painter.setOpacity(opacity);
    // A large control (over 28 high) has the rounder corners.
    const double radius = height() > 28 ? 8 : 6;
    painter.fillPath(continuousRoundedRect(QRectF(rect()), radius), fill);
    paintFocusRing(painter, *this, QRectF(rect()), radius, fill);
    const QFontMetricsF fm(font());
    const double textWidth = fm.horizontalAdvance(text());
    const double symbolWidth = symbol_.empty() ? 0 : fontSize_ + kGap;
    // Centres the symbol and text as one block; the symbol sits in a fontSize_-wide slot, drawn at
    // 85% of that size.
    double x = (width() - symbolWidth - textWidth) / 2;
    if (!symbol_.empty()) {
        drawSymbol(painter, symbol_, QRectF(x, 0, fontSize_, height()), fontSize_ * 0.85, Qt::white);
        x += symbolWidth;
    }
    painter.setPen(Qt::white);
    painter.setFont(font());
    painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace quaymark
