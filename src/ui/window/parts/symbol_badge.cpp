/*
 * Draws a fixed-size square with rounded corners, filled with the tint at 14 % opacity. The symbol
 * sits in a centred child view drawn in the same tint.
 */
#include "ui/window/parts/symbol_badge.h"

#include "ui/kit/widgets/kit_colors.h"
#include "ui/window/parts/symbol_view.h"

#include <QHBoxLayout>
#include <QPainter>

namespace quaymark {

SymbolBadge::SymbolBadge(std::string symbol, double pointSize, NamedColor tint, double side,
                         double cornerRadius, QWidget* parent)
    : QWidget(parent), tint_(tint), cornerRadius_(cornerRadius) {
    // The side is truncated to whole pixels, so 27.9 gives 27.
    setFixedSize(static_cast<int>(side), static_cast<int>(side));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Zero margins and centre alignment keep the symbol in the middle of the square.
    layout->addWidget(new SymbolView(std::move(symbol), pointSize, tint), 0, Qt::AlignCenter);
}

void SymbolBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(resolveColor(tint_, palette()), 0.14));
    painter.drawRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
}

} // namespace quaymark
