#include "ui/kit/widgets/kit_icon_engine.h"

#include "ui/kit/widgets/kit_paint.h"
#include "ui/kit/widgets/logo_images.h"
#include "ui/kit/widgets/symbol_painter.h"

#include <QIconEngine>
#include <QPainter>

namespace quaymark {

namespace {

class KitIconEngine : public QIconEngine {
  public:
    KitIconEngine(std::string name, QColor color) : name_(std::move(name)), color_(color) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        QColor color = color_;
        if (mode == QIcon::Disabled) color.setAlphaF(color.alphaF() * 0.35f);
        if (name_.starts_with("logo-")) {
            const double dpr = paintPixelRatio(*painter);
            const QImage image = tintedLogo(name_, color, rect.size(), dpr);
            if (!image.isNull()) painter->drawImage(QRectF(rect), image);
            return;
        }
        // Icons fill their square; a symbol of about 0.8 of the side looks balanced there.
        drawSymbol(*painter, name_, rect, rect.height() * 0.8, color);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new KitIconEngine(name_, color_); }
    QString iconName() override { return QString::fromStdString(name_); }

  private:
    std::string name_;
    QColor color_;
};

} // namespace

QIcon kitIcon(const std::string& name, const QColor& color) {
    return QIcon(new KitIconEngine(name, color));
}

} // namespace quaymark
