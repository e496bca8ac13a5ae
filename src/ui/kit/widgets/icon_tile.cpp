/*
 * Draws a decorative tile for a ToolStyle at a fixed square size, kept out of mouse input, focus
 * and accessible naming. paintEvent hands the style's symbol, logo, tint and the window colour to
 * paintIconTile. For a style in a container, each showing adds a badge drawing to the parent's
 * overhang layer. The destructor removes the tile from the parent's direct-child OverhangLayer.
 */
#include "ui/kit/widgets/icon_tile.h"

#include "ui/kit/kit_geometry.h"
#include "ui/kit/symbol_table.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_paint.h"
#include "ui/kit/widgets/logo_images.h"
#include "ui/kit/widgets/overhang_layer.h"

#include <QPainter>

#include <cmath>

namespace quaymark {

IconTile::IconTile(ToolStyle style, double size, QWidget* parent)
    : QWidget(parent), style_(std::move(style)), size_(size) {
    setFixedSize(sizeHint());
    setAccessibleName(QString());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

IconTile::~IconTile() {
    // Without a parent there is no layer to search.
    if (!parentWidget()) return;
    if (auto* layer = parentWidget()->findChild<OverhangLayer*>(QString(), Qt::FindDirectChildrenOnly))
        layer->remove(this);
}

QString IconTile::symbolName() const {
    // A logo takes precedence; a symbol without a codepoint reports empty.
    if (style_.logo || !symbolCodepoint(style_.symbol)) return {};
    return QString::fromStdString(style_.symbol);
}

QString IconTile::logoName() const {
    if (!style_.logo || !hasLogo(*style_.logo)) return {};
    return QString::fromStdString(*style_.logo);
}

QSize IconTile::sizeHint() const {
    // Rounded up so a fractional size fits: 27.5 gives 28.
    const int side = static_cast<int>(std::ceil(size_));
    return {side, side};
}

void IconTile::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!style_.inContainer) return;
    if (OverhangLayer* layer = OverhangLayer::of(parentWidget())) {
        const Box badge = containerBadgeBox(size_);
        // A pixel round it for the antialiased edge.
        const QRect area =
            QRectF(badge.x, badge.y, badge.width, badge.height).toAlignedRect().adjusted(-1, -1, 1, 1);
        layer->add(this, area, [this](QPainter& painter) { paintContainerBadge(painter, size_, palette()); });
    }
}

void IconTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintIconTile(painter, QRectF(0, 0, size_, size_), style_.symbol, style_.logo.value_or(std::string()),
                  resolveColor(style_.tint, palette()), windowBackgroundColor(palette()));
}

} // namespace quaymark
