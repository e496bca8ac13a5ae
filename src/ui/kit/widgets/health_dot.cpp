#include "ui/kit/widgets/health_dot.h"

#include "ui/kit/kit_geometry.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_paint.h"
#include "ui/kit/widgets/overhang_layer.h"
#include "ui/kit/widgets/pulse_ring.h"

#include <QPainter>

#include <cmath>

namespace quaymark {

namespace {

QSize dotBox(double size) {
    const int side = static_cast<int>(std::ceil(size));
    return {side, side};
}

QRectF dotRect(const QWidget& widget, double size) {
    const QRectF box = widget.rect();
    return QRectF(box.center().x() - size / 2, box.center().y() - size / 2, size, size);
}

// Attaches the ring to the parent's overhang layer and starts it. The layer lies above the dot, so it
// draws the dot again over the ring: the ring stays behind the dot as it should.
void attachRing(QWidget* dot, PulseRing* ring, double size, std::function<QColor()> color,
                std::function<void(QPainter&, const QRectF&)> paintDotOver) {
    OverhangLayer* layer = OverhangLayer::of(dot->parentWidget());
    if (!layer) return;
    layer->add(dot, [dot, ring, size, color, paintDotOver](QPainter& painter) {
        const QRectF rect = dotRect(*dot, size);
        paintPulseRing(painter, rect, color(), ring->frame());
        paintDotOver(painter, rect);
    });
    QObject::connect(ring, &PulseRing::frameChanged, layer, qOverload<>(&QWidget::update),
                     Qt::UniqueConnection);
    ring->start();
}

void detachRing(QWidget* dot) {
    if (!dot->parentWidget()) return;
    if (auto* layer = dot->parentWidget()->findChild<OverhangLayer*>(QString(), Qt::FindDirectChildrenOnly))
        layer->remove(dot);
}

} // namespace

HealthDot::HealthDot(Health health, double size, bool pulses, QWidget* parent)
    : QWidget(parent), health_(health), size_(size), pulses_(pulses) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(dotBox(size));
    setHealth(health);
}

HealthDot::~HealthDot() {
    detachRing(this);
}

void HealthDot::setHealth(Health health) {
    health_ = health;
    const QString label = QString::fromStdString(health_.label());
    setToolTip(plainToolTip(label));
    setAccessibleName(label);
    updateRing();
    update();
}

QString HealthDot::colorName() const {
    return QString::fromUtf8(quaymark::colorName(healthColor(health_)));
}

void HealthDot::updateRing() {
    const bool wanted = healthDotPulses(health_, pulses_);
    if (!wanted && ring_) {
        detachRing(this);
        delete ring_;
        ring_ = nullptr;
    } else if (wanted && !ring_) {
        ring_ = new PulseRing(this);
        if (isVisible()) attach();
    }
}

void HealthDot::attach() {
    attachRing(
        this, ring_, size_, [this] { return resolveColor(healthColor(health_), palette()); },
        [this](QPainter& painter, const QRectF& rect) {
            paintDot(painter, rect, resolveColor(healthColor(health_), palette()), palette());
        });
}

void HealthDot::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (ring_) attach();
}

QSize HealthDot::sizeHint() const {
    return dotBox(size_);
}

void HealthDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintDot(painter, dotRect(*this, size_), resolveColor(healthColor(health_), palette()), palette());
}

PulsingDot::PulsingDot(QColor color, double size, QWidget* parent)
    : QWidget(parent), color_(color), size_(size), ring_(new PulseRing(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(dotBox(size));
}

PulsingDot::~PulsingDot() {
    detachRing(this);
}

void PulsingDot::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    attachRing(
        this, ring_, size_, [this] { return color_; },
        [this](QPainter& painter, const QRectF& rect) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(color_);
            painter.drawEllipse(rect);
        });
}

QSize PulsingDot::sizeHint() const {
    return dotBox(size_);
}

void PulsingDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    painter.drawEllipse(dotRect(*this, size_));
}

} // namespace quaymark
