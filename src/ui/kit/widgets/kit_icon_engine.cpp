/*
 * Paints icons anew on request instead of keeping pixmaps. PaintedIconEngine makes a fresh
 * transparent pixmap at actualSize and the requested scale for each request and lets the subclass
 * paint into it, never larger than side_ when that is set. KitIconEngine paints a "logo-" name as
 * a tinted image, a symbol filling the rect when it has no box, or a symbol scaled and turned
 * inside the centred square of its box. Colours come from ink at paint time.
 */
#include "ui/kit/widgets/kit_icon_engine.h"

#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_paint.h"
#include "ui/kit/widgets/logo_images.h"
#include "ui/kit/widgets/symbol_painter.h"

#include <QApplication>
#include <QPainter>

#include <optional>

namespace quaymark {

namespace {

// A symbol's size and turn inside a square of a fixed side; without one the icon fills its rect.
struct SymbolBox {
    // The symbol's size when drawn in a square of exactly `side`.
    double pointSize;
    // Also the engine's size cap, passed on as side_.
    int side;
    double angle;
};

class KitIconEngine : public PaintedIconEngine {
  public:
    KitIconEngine(std::string name, Color color, std::optional<SymbolBox> box)
        : PaintedIconEngine(box ? std::optional(box->side) : std::nullopt), name_(std::move(name)),
          color_(color), box_(box) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const QColor color = ink(color_, mode);
        if (name_.starts_with("logo-")) {
            // Logos are tinted at the painter's pixel ratio so they stay sharp on dense screens; a
            // null image draws nothing.
            const double dpr = paintPixelRatio(*painter);
            const QImage image = tintedLogo(name_, color, rect.size(), dpr);
            if (!image.isNull()) painter->drawImage(QRectF(rect), image);
            return;
        }
        if (!box_) {
            // Icons fill their square; a symbol of about 0.8 of the side looks balanced there.
            drawSymbol(*painter, name_, rect, rect.height() * 0.8, color);
            return;
        }
        const QRectF box = square(rect);
        // The point size scales with the square actually drawn: 12 points for a side of 16, drawn
        // in an 8-wide square, gives 6.
        const double pointSize = box_->pointSize * box.width() / box_->side;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Translating to the centre, rotating and translating back turns the symbol about the
        // square's centre.
        painter->translate(box.center());
        painter->rotate(box_->angle);
        painter->translate(-box.center());
        drawSymbol(*painter, name_, box, pointSize, color);
        painter->restore();
    }

    // A copy of the icon keeps the same name, colour and box, so it paints the same.
    QIconEngine* clone() const override { return new KitIconEngine(name_, color_, box_); }
    QString iconName() override { return QString::fromStdString(name_); }

  private:
    std::string name_;
    Color color_;
    std::optional<SymbolBox> box_;
};

} // namespace

QSize PaintedIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    // With side 16, a 64x64 request gives 16x16 and a 10x20 request gives 10x16.
    return side_ ? size.boundedTo(QSize(*side_, *side_)) : size;
}

QColor PaintedIconEngine::ink(Color color, QIcon::Mode mode) {
    QColor resolved = resolveColor(color, QApplication::palette());
    // A disabled icon keeps 35 percent of its alpha.
    if (mode == QIcon::Disabled) resolved.setAlphaF(resolved.alphaF() * 0.35f);
    return resolved;
}

QRectF PaintedIconEngine::square(const QRect& rect) const {
    const double side =
        std::min({double(side_.value_or(rect.width())), double(rect.width()), double(rect.height())});
    // QRect::center rounds down; for a 15-wide rect at 0 it gives 7, and the added half point
    // moves it to 7.5, the true middle, so a square of side 15 spans 0 to 15.
    return {QPointF(rect.center()) + QPointF(0.5, 0.5) - QPointF(side / 2, side / 2), QSizeF(side, side)};
}

QPixmap PaintedIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap PaintedIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                        qreal scale) {
    const QSize shown = actualSize(size, mode, state);
    // The pixmap holds shown times scale pixels at that pixel ratio, so painting in logical
    // coordinates fills it: 16x16 at scale 2 gives 32x32 pixels.
    QPixmap pixmap(shown * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(), shown), mode, state);
    return pixmap;
}

QIcon kitIcon(const std::string& name, Color color) {
    return QIcon(new KitIconEngine(name, color, std::nullopt));
}

QIcon symbolIcon(const std::string& name, double pointSize, Color color, int side, double angle) {
    return QIcon(new KitIconEngine(name, color, SymbolBox{pointSize, side, angle}));
}

} // namespace quaymark
