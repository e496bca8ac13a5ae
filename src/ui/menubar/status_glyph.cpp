#include "ui/menubar/status_glyph.h"

#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/kit_colors.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPixmap>

#include <algorithm>

namespace quaymark {

namespace {

// Half the width of the contrasting edge around the glyph, in points.
constexpr double kOutline = 0.75;
constexpr double kOutlineOpacity = 0.75;
// The highlight behind the glyph while the panel is open, as a pressed bar button shows.
const QColor kHighlight(128, 128, 128, 128);

// A rectangle given from the lower left, in Qt's top-down coordinates.
QRectF up(double height, double x, double y, double w, double h) {
    return QRectF(x, height - y - h, w, h);
}

QPainterPath alertDotPath(const StatusIconModel& model) {
    QPainterPath dot;
    dot.addEllipse(up(model.height, model.width - 7, model.height - 7, 7, 7));
    return dot;
}

// The shape grown by the outline on every side, holes and all.
QPainterPath outlined(const QPainterPath& shape) {
    QPainterPathStroker stroker;
    stroker.setWidth(2 * kOutline);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    return stroker.createStroke(shape);
}

class StatusIconEngine : public QIconEngine {
  public:
    StatusIconEngine(StatusIconModel model, Look bar, QString themeName)
        : model_(std::move(model)), bar_(bar), themeName_(std::move(themeName)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        const double scale = std::min(rect.width() / model_.width, rect.height() / model_.height);
        painter->save();
        painter->translate(rect.x() + (rect.width() - model_.width * scale) / 2,
                           rect.y() + (rect.height() - model_.height * scale) / 2);
        painter->scale(scale, scale);
        drawStatusIcon(*painter, model_, bar_);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(), size), mode, state);
        painter.end();
        return QPixmap::fromImage(std::move(image));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        const QSize points(int(model_.width), int(model_.height));
        return {points, points * 2};
    }

    QString iconName() override { return themeName_; }
    QString key() const override { return QStringLiteral("quaymark-status"); }
    QIconEngine* clone() const override { return new StatusIconEngine(model_, bar_, themeName_); }

  private:
    StatusIconModel model_;
    Look bar_;
    QString themeName_;
};

} // namespace

QPainterPath statusGlyphPath(double imageHeight) {
    const double H = imageHeight;
    QPainterPath window;
    window.addRoundedRect(up(H, 1.5, 2.5, 15, 13), 2.8, 2.8);
    QPainterPathStroker stroker;
    stroker.setWidth(1.4);
    QPainterPath glyph = stroker.createStroke(window);
    glyph.addRect(up(H, 2, 10.6, 14, 1.2));
    glyph.addEllipse(up(H, 3.25, 12.45, 2.1, 2.1));
    glyph.addRoundedRect(up(H, 4, 7.1, 7, 1.3), 0.65, 0.65);
    glyph.addRoundedRect(up(H, 4, 4.5, 5, 1.3), 0.65, 0.65);
    glyph.setFillRule(Qt::WindingFill);
    return glyph;
}

void drawStatusGlyph(QPainter& painter, const QColor& colour, double imageHeight) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(statusGlyphPath(imageHeight), colour);
    painter.restore();
}

StatusIconInks statusIconInks(Look bar) {
    const QColor text = bar == Look::dark ? QColor(Qt::white) : QColor(0x1D, 0x1D, 0x1F);
    const QColor other = bar == Look::dark ? QColor(Qt::black) : QColor(Qt::white);
    return {text, withOpacity(other, kOutlineOpacity), toQColor(namedColorRgba(NamedColor::red, bar))};
}

void drawStatusIcon(QPainter& painter, const StatusIconModel& model, Look bar) {
    const StatusIconInks inks = statusIconInks(bar);
    const QPainterPath glyph = statusGlyphPath(model.height);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A mid grey stands apart from a light bar and a dark one alike, whatever the desktop told of
    // the bar (waybar's dark bar under a light colour scheme): the bar's text colour would vanish
    // on a bar of the other look.
    if (model.highlighted)
        painter.fillPath(continuousRoundedRect(QRectF(0, 0, model.width, model.height), 4), kHighlight);
    QPainterPath edge = outlined(glyph);
    if (model.alert) edge = edge.united(outlined(alertDotPath(model)));
    painter.fillPath(edge, inks.outline);
    painter.fillPath(glyph, inks.glyph);
    if (model.alert) {
        // The dot cuts its outline into the glyph, so it reads as a badge on the window's corner.
        const QPainterPath dot = alertDotPath(model);
        painter.fillPath(outlined(dot).united(dot), inks.outline);
        painter.fillPath(dot, inks.dot);
    }
    painter.restore();
}

QIcon statusIcon(const StatusIconModel& model, Look bar, const QString& themeName) {
    return QIcon(new StatusIconEngine(model, bar, themeName));
}

} // namespace quaymark
