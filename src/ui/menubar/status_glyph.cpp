#include "ui/menubar/status_glyph.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quaymark {

namespace {

// A rectangle given from the lower left, in Qt's top-down coordinates.
QRectF up(double height, double x, double y, double w, double h) {
    return QRectF(x, height - y - h, w, h);
}

} // namespace

void drawStatusGlyph(QPainter& painter, const QColor& colour, double imageHeight) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double H = imageHeight;

    QPen pen(colour, 1.4);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(up(H, 1.5, 2.5, 15, 13), 2.8, 2.8);

    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRect(up(H, 2, 10.6, 14, 1.2));
    painter.drawEllipse(up(H, 3.25, 12.45, 2.1, 2.1));
    painter.drawRoundedRect(up(H, 4, 7.1, 7, 1.3), 0.65, 0.65);
    painter.drawRoundedRect(up(H, 4, 4.5, 5, 1.3), 0.65, 0.65);
    painter.restore();
}

QIcon statusIcon(const StatusIconModel& model, const QColor& glyphColour) {
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(int(model.width * scale), int(model.height * scale));
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        drawStatusGlyph(painter, glyphColour, model.height);
        if (model.alert) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(255, 59, 48)); // the system red
            painter.drawEllipse(up(model.height, model.width - 7, model.height - 7, 7, 7));
        }
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace quaymark
