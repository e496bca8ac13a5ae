#pragma once

#include <QImage>
#include <QWidget>

namespace quaymark::test {

// The widget drawn into an image of its own size (transparent where it paints nothing).
inline QImage renderWidget(QWidget& widget, const QPalette& palette, double scale = 1) {
    widget.setPalette(palette);
    if (widget.sizeHint().isValid()) widget.resize(widget.sizeHint());
    QImage image(widget.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

inline bool isBlank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) return false;
    return true;
}

} // namespace quaymark::test
