#include "ui/kit/widgets/card_frame.h"

#include "ui/kit/kit_geometry.h"
#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/kit_colors.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace quaymark {

CardFrame::CardFrame(QWidget* content, double padding, double cornerRadius, QWidget* parent)
    : QWidget(parent), padding_(padding), cornerRadius_(cornerRadius) {
    auto* layout = new QVBoxLayout(this);
    const int margin = static_cast<int>(std::lround(padding));
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    if (content) layout->addWidget(content);
}

CardFrame* card(QWidget* content, double padding, double cornerRadius) {
    return new CardFrame(content, padding, cornerRadius);
}

void paintCardBackground(QPainter& painter, const QRectF& rect, double cornerRadius,
                         const QPalette& palette) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(rect, cornerRadius), controlBackgroundColor(palette));
    painter.strokePath(
        continuousRoundedBorder(rect, cornerRadius, kCardMetrics.borderWidth),
        QPen(withOpacity(resolveColor(NamedColor::primary, palette), kCardMetrics.borderOpacity),
             kCardMetrics.borderWidth));
    painter.restore();
}

void CardFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintCardBackground(painter, rect(), cornerRadius_, palette());
}

} // namespace quaymark
