#include "ui/kit/widgets/logo_images.h"

#include <QCache>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace quaymark {

namespace {

QString logoPath(const std::string& name) {
    return QStringLiteral(":/quaymark/logos/") + QString::fromStdString(name) + QStringLiteral(".svg");
}

} // namespace

bool hasLogo(const std::string& name) {
    return name.starts_with("logo-") && name.find('/') == std::string::npos && QFile::exists(logoPath(name));
}

QImage tintedLogo(const std::string& name, const QColor& color, QSizeF size, double devicePixelRatio) {
    if (!hasLogo(name) || size.isEmpty() || devicePixelRatio <= 0) return {};
    const QSize pixels(static_cast<int>(std::ceil(size.width() * devicePixelRatio)),
                       static_cast<int>(std::ceil(size.height() * devicePixelRatio)));
    const QString key = QStringLiteral("%1|%2|%3x%4|%5")
                            .arg(QString::fromStdString(name), color.name(QColor::HexArgb))
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(devicePixelRatio);
    static QCache<QString, QImage> cache(256);
    if (QImage* hit = cache.object(key)) return *hit;

    QSvgRenderer renderer(logoPath(name));
    if (!renderer.isValid()) return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QSizeF fitted = renderer.defaultSize().toSizeF();
        fitted.scale(QSizeF(pixels), Qt::KeepAspectRatio);
        const QRectF target((pixels.width() - fitted.width()) / 2, (pixels.height() - fitted.height()) / 2,
                            fitted.width(), fitted.height());
        renderer.render(&painter, target);
        // Template rendering: keep the artwork's coverage, take the colour from the tint.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    image.setDevicePixelRatio(devicePixelRatio);
    cache.insert(key, new QImage(image));
    return image;
}

} // namespace quaymark
