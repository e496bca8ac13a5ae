#include "ui/kit/widgets/health_dot.h"

#include "ui/kit/kit_geometry.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_paint.h"
#include "ui/kit/widgets/overhang_layer.h"
#include "ui/kit/widgets/pulse_ring.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace quaymark {

RingedDot::RingedDot(double size, QWidget* parent) : QWidget(parent), size_(size) {
    // The dot itself takes the pointer, for its tooltip; a press it leaves to the row under it (a
    // widget ignores presses unless it handles them). Its ring is drawn on the click-through
    // overhang layer.
    setFixedSize(sizeHint());
}

RingedDot::~RingedDot() {
    setRing(false);
}

QSize RingedDot::sizeHint() const {
    // Padding (contents margins) is room around the dot, inside its frame.
    const int side = static_cast<int>(std::ceil(size_));
    return QSize(side, side).grownBy(contentsMargins());
}

void RingedDot::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ContentsRectChange) setFixedSize(sizeHint());
    QWidget::changeEvent(event);
}

QRectF RingedDot::dotRect() const {
    return QRectF(width() / 2.0 - size_ / 2, height() / 2.0 - size_ / 2, size_, size_);
}

void RingedDot::paintDotIn(QPainter& painter, const QRectF& dot) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dotColor());
    painter.drawEllipse(dot);
    painter.restore();
}

void RingedDot::setRing(bool shown) {
    if (shown == (ring_ != nullptr)) return;
    if (!shown) {
        if (layer_) layer_->remove(this);
        layer_ = nullptr;
        delete ring_;
        ring_ = nullptr;
        update();
        return;
    }
    ring_ = new PulseRing(this, size_);
    if (isVisible()) attach();
}

QWidget* RingedDot::ringHost() const {
    // The nearest holder whose own area takes the whole ring, so that no edge cuts it; never one
    // past a holder drawn through an effect (a lifted card), whose picture holds the ring too.
    const QRect ring = ringRect();
    QWidget* host = parentWidget();
    for (QWidget* up = host; up; up = up->parentWidget()) {
        host = up;
        if (up->rect().contains(QRect(mapTo(up, ring.topLeft()), ring.size())) || up->graphicsEffect() ||
            up->isWindow())
            break;
    }
    return host;
}

void RingedDot::attach() {
    OverhangLayer* layer = OverhangLayer::of(ringHost());
    if (!layer) return;
    if (layer_ && layer_ != layer) layer_->remove(this);
    layer_ = layer;
    layer->add(this, ringRect(), [this](QPainter& painter) {
        const QRectF dot(rect().center().x() + 0.5 - size_ / 2, rect().center().y() + 0.5 - size_ / 2, size_,
                         size_);
        paintPulseRing(painter, dot, dotColor(), ring_->frame());
        paintDotIn(painter, dot);
    });
    // Each frame repaints the ring's own square on the layer, not the whole layer.
    disconnect(ring_, &PulseRing::frameChanged, layer, nullptr);
    connect(ring_, &PulseRing::frameChanged, layer, [this, layer] {
        const QRect ring = ringRect();
        layer->update(QRect(mapTo(layer->parentWidget(), ring.topLeft()), ring.size()));
    });
    ring_->start();
}

QRect RingedDot::ringRect() const {
    // The ring at its largest around the dot's centre, with a pixel for antialiasing.
    const double side = size_ * kPulseMaxScale + 2;
    const QPointF centre = QRectF(rect()).center();
    return QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side).toAlignedRect();
}

void RingedDot::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    followRingHost();
}

void RingedDot::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The ring's area on the layer is named when attached, and it grows with the dot.
    if (ring_ && isVisible() && layer_) attach();
}

void RingedDot::followRingHost() {
    // Placed anew, it may sit where its holder no longer takes the whole ring, or where a nearer
    // one does.
    if (ring_ && isVisible() && layer_ && layer_->parentWidget() != ringHost()) attach();
}

OverhangLayer* RingedDot::ringLayer() const {
    return layer_;
}

void RingedDot::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (ring_) attach();
}

void RingedDot::paintEvent(QPaintEvent*) {
    // Under a ring the layer draws the dot over it; drawn here too, every pulse frame would paint it twice.
    if (layer_ && layer_->isVisible()) return;
    QPainter painter(this);
    paintDotIn(painter, dotRect());
}

HealthDot::HealthDot(Health health, double size, bool pulses, QWidget* parent)
    : RingedDot(size, parent), health_(health), pulses_(pulses) {
    setHealth(health);
}

void HealthDot::setHealth(Health health) {
    health_ = health;
    const QString label = QString::fromStdString(health_.label());
    setToolTip(plainToolTip(label));
    setAccessibleName(label);
    setRing(healthDotPulses(health_, pulses_));
    update();
}

QString HealthDot::colorName() const {
    return QString::fromUtf8(quaymark::colorName(healthColor(health_)));
}

QColor HealthDot::dotColor() const {
    return resolveColor(healthColor(health_), palette());
}

void HealthDot::paintDotIn(QPainter& painter, const QRectF& dot) const {
    paintDot(painter, dot, dotColor(), palette());
}

PulsingDot::PulsingDot(Color color, double size, QWidget* parent) : RingedDot(size, parent), color_(color) {
    // Nothing to tell on hover: the pointer goes straight through.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setRing(true);
}

QColor PulsingDot::dotColor() const {
    return resolveColor(color_, palette());
}

} // namespace quaymark
