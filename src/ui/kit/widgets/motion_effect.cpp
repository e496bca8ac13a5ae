#include "ui/kit/widgets/motion_effect.h"

#include <QBackingStore>
#include <QEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quaymark {

namespace {

// The largest entrance shift and growth the effect's area must hold.
constexpr double kMotionMargin = 12;
constexpr double kGrowthMargin = 0.015;

double blurSigma(double radius) {
    return radius / 2;
}

int shadowPadding(double radius) {
    return static_cast<int>(std::ceil(3 * blurSigma(radius))) + 1;
}

// One pass of a box blur along rows (or columns) of an 8-bit alpha image.
void boxPass(std::vector<int>& values, int width, int height, int reach, bool alongRows) {
    const int length = alongRows ? width : height, lines = alongRows ? height : width;
    const int step = alongRows ? 1 : width, lineStep = alongRows ? width : 1;
    const int span = 2 * reach + 1;
    std::vector<int> line(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
        int* start = values.data() + l * lineStep;
        for (int i = 0; i < length; ++i)
            line[static_cast<size_t>(i)] = start[i * step];
        long sum = 0;
        for (int i = -reach; i <= reach; ++i)
            sum += (i >= 0 && i < length) ? line[static_cast<size_t>(i)] : 0;
        for (int i = 0; i < length; ++i) {
            start[i * step] = static_cast<int>(sum / span);
            const int out = i - reach, in = i + reach + 1;
            if (out >= 0) sum -= line[static_cast<size_t>(out)];
            if (in < length) sum += line[static_cast<size_t>(in)];
        }
    }
}

// A black image of the source's outline blurred by `radius`, padded so the blur fits.
QImage blurredOutline(const QImage& source, double radius) {
    const int pad = shadowPadding(radius);
    const int width = source.width() + 2 * pad, height = source.height() + 2 * pad;
    std::vector<int> alpha(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int y = 0; y < source.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < source.width(); ++x)
            alpha[static_cast<size_t>((y + pad) * width + x + pad)] = qAlpha(line[x]);
    }
    // Three box passes each way come close to a Gaussian of that sigma.
    const int reach = std::max(0, static_cast<int>(std::lround(blurSigma(radius))));
    for (int pass = 0; pass < 3 && reach > 0; ++pass) {
        boxPass(alpha, width, height, reach, true);
        boxPass(alpha, width, height, reach, false);
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgba(0, 0, 0, alpha[static_cast<size_t>(y * width + x)]);
    }
    return image;
}

} // namespace

MotionEffect* MotionEffect::of(QWidget* widget) {
    if (auto* effect = qobject_cast<MotionEffect*>(widget->graphicsEffect())) return effect;
    if (widget->graphicsEffect()) return nullptr;
    // Qt cannot draw an effect inside another: none goes where one sits above or below.
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (up->graphicsEffect()) return nullptr;
    const auto children = widget->findChildren<QWidget*>();
    if (std::any_of(children.begin(), children.end(), [](QWidget* child) { return child->graphicsEffect(); }))
        return nullptr;
    auto* effect = new MotionEffect;
    effect->widget_ = widget;
    widget->setGraphicsEffect(effect); // the widget owns it from here
    return effect;
}

MotionEffect::~MotionEffect() {
    if (layer_ && widget_) layer_->remove(widget_);
}

void MotionEffect::setOpacity(double opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    update();
    shadowChanged();
}

void MotionEffect::setOffset(QPointF offset) {
    if (offset == offset_) return;
    offset_ = offset;
    updateBoundingRect(); // a move may take the picture far from its place
    shadowChanged();
}

void MotionEffect::setScale(double scale) {
    if (scale == scale_) return;
    scale_ = scale;
    update();
    shadowChanged();
}

void MotionEffect::setShadows(CastShadow rest, CastShadow lifted) {
    const bool first = !shadows_;
    shadows_ = std::pair(rest, lifted);
    shadowSize_ = {};
    updateBoundingRect();
    if (first && widget_) widget_->installEventFilter(this);
    if (widget_ && widget_->isVisible()) attachToLayer();
    shadowChanged();
}

void MotionEffect::setLift(double lift) {
    if (lift == lift_) return;
    lift_ = lift;
    update();
    shadowChanged();
}

void MotionEffect::setLiftScale(double scale) {
    if (scale == liftScale_) return;
    liftScale_ = scale;
    update();
    shadowChanged();
}

void MotionEffect::shadowChanged() {
    if (layer_ && widget_) layer_->changed(widget_);
}

bool MotionEffect::eventFilter(QObject* watched, QEvent* event) {
    // Shown (again) is when the page it sits on, and with it the layer, is known.
    if (watched == widget_ && event->type() == QEvent::Show) attachToLayer();
    return QGraphicsEffect::eventFilter(watched, event);
}

void MotionEffect::attachToLayer() {
    ShadowLayer* layer = ShadowLayer::near(widget_);
    if (layer != layer_) {
        if (layer_) layer_->remove(widget_);
        layer_ = layer;
        updateBoundingRect(); // the shadow no longer needs room in the widget's own picture, or again
    }
    if (layer_) layer_->add(widget_);
}

bool MotionEffect::isIdentity() const {
    return opacity_ >= 1 && offset_.isNull() && drawnScale() == 1 && !shadows_;
}

QRectF MotionEffect::boundingRectFor(const QRectF& rect) const {
    if (!offset_.isNull()) return boundingRectAt(rect).united(boundingRectAt(rect.translated(offset_)));
    return boundingRectAt(rect);
}

QRectF MotionEffect::boundingRectAt(const QRectF& rect) const {
    double margin = kMotionMargin + kGrowthMargin * std::max(rect.width(), rect.height());
    if (shadows_ && !layer_) margin = std::max(margin, kMotionMargin + shadowMargin());
    return rect.adjusted(-margin, -margin, margin, margin);
}

double MotionEffect::shadowMargin() const {
    double margin = 0;
    if (shadows_)
        for (const CastShadow& shadow : {shadows_->first, shadows_->second})
            margin = std::max(margin, shadowPadding(shadow.radius) + std::abs(shadow.offsetY));
    return margin;
}

QRectF MotionEffect::shadowArea(const QRectF& box) const {
    if (!shadows_ || opacity_ <= 0) return {};
    const double margin = shadowMargin() + 1;
    const QRectF area = box.adjusted(-margin, -margin, margin, margin);
    QRectF drawn(0, 0, area.width() * drawnScale(), area.height() * drawnScale());
    drawn.moveCenter(box.center() + offset_);
    return drawn;
}

void MotionEffect::paintShadow(QPainter& painter, const QRectF& box) const {
    if (!shadows_ || opacity_ <= 0) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = box.center();
    painter.translate(centre + offset_);
    painter.scale(drawnScale(), drawnScale());
    painter.translate(-centre);
    painter.setOpacity(painter.opacity() * opacity_);
    drawKeptShadows(&painter, box);
}

const QImage& MotionEffect::shadowImage(const QPixmap& source, double radius, int which) {
    const QSize size = source.deviceIndependentSize().toSize();
    if (size != shadowSize_) {
        shadowSize_ = size;
        shadowImages_[0] = shadowImages_[1] = QImage();
    }
    QImage& image = shadowImages_[which];
    if (image.isNull()) {
        // Blurred at one pixel per point: a shadow shows no detail worth the finer pixels.
        const QImage outline = source.toImage()
                                   .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                   .convertToFormat(QImage::Format_ARGB32);
        image = blurredOutline(outline, radius);
    }
    return image;
}

bool MotionEffect::drawsThrough(const QPainter* painter, const QRectF& box) const {
    if (opacity_ < 1 || !offset_.isNull() || drawnScale() != 1 || !widget_) return false;
    if (!onScreen(painter)) return false;
    if (!shadows_) return true;
    if (box.size().toSize() != shadowSize_) return false;
    return (lift_ >= 0.999 || !shadowImages_[0].isNull()) && (lift_ <= 0.001 || !shadowImages_[1].isNull());
}

bool MotionEffect::makeShadowImages(const QPixmap& source) {
    if (!shadows_) return false;
    const QSize size = source.deviceIndependentSize().toSize();
    const CastShadow* both[] = {&shadows_->first, &shadows_->second};
    bool made = false;
    for (int which = 0; which < 2; ++which) {
        const double weight = which ? lift_ : 1 - lift_;
        if (weight <= 0.001 || both[which]->opacity <= 0) continue;
        if (size == shadowSize_ && !shadowImages_[which].isNull()) continue;
        shadowImage(source, both[which]->radius, which);
        made = true;
    }
    return made;
}

void MotionEffect::drawShadows(QPainter* painter, const QRectF& box, const QPixmap* source) {
    if (source) makeShadowImages(*source);
    drawKeptShadows(painter, box);
}

void MotionEffect::drawKeptShadows(QPainter* painter, const QRectF& box) const {
    if (!shadows_ || shadowSize_.isEmpty()) return;
    const double base = painter->opacity();
    const auto& [rest, lifted] = *shadows_;
    const double offsetY = rest.offsetY + (lifted.offsetY - rest.offsetY) * lift_;
    const std::pair<const CastShadow*, double> layers[] = {{&rest, 1 - lift_}, {&lifted, lift_}};
    for (int which = 0; which < 2; ++which) {
        const auto [shadow, weight] = layers[which];
        const QImage& image = shadowImages_[which];
        if (weight <= 0.001 || shadow->opacity <= 0 || image.isNull()) continue;
        // Images made for another size (the widget just resized) stretch until it is drawn again.
        const double pad = shadowPadding(shadow->radius);
        painter->setOpacity(base * weight * shadow->opacity);
        painter->drawImage(QRectF(box.left() - pad, box.top() + offsetY - pad, box.width() + 2 * pad,
                                  box.height() + 2 * pad),
                           image);
    }
    painter->setOpacity(base);
}

const QPixmap& MotionEffect::keptPicture(QPainter* painter, const QRectF& box) {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1;
    const QSize size = box.size().toSize();
    QRect part(QPoint(0, 0), size);
    // What this pass repaints, in the widget's coordinates, when it is not all of it.
    std::optional<QRegion> repainted;
    if (const QPaintEngine* engine = painter->paintEngine(); engine && !engine->systemClip().isEmpty())
        repainted = painter->deviceTransform().inverted().map(engine->systemClip());
    if (picture_.isNull() || picture_.deviceIndependentSize().toSize() != size ||
        picture_.devicePixelRatio() != ratio) {
        picture_ = QPixmap(size * ratio);
        picture_.setDevicePixelRatio(ratio);
        picture_.fill(Qt::transparent); // also what gives the picture its alpha channel
        owed_ = QRegion();
    } else if (repainted) {
        // Every change inside the widget repaints at least where it is drawn, so what is repainted
        // now, taken back through the move and the scale, holds all that changed since the last
        // time; two points more for the smoothing.
        const QRectF bounds = repainted->boundingRect();
        const QPointF centre = box.center();
        const QRectF source((bounds.topLeft() - centre - offset_) / drawnScale() + centre,
                            bounds.size() / drawnScale());
        part &= source.translated(-box.topLeft()).toAlignedRect().adjusted(-2, -2, 2, 2);
    }
    if (!part.isEmpty()) {
        {
            QPainter clear(&picture_);
            clear.setCompositionMode(QPainter::CompositionMode_Source);
            clear.fillRect(part, Qt::transparent);
        }
        widget_->render(&picture_, part.topLeft(), QRegion(part), QWidget::DrawChildren);
    }
    if (repainted && onScreen(painter) && !part.isEmpty())
        repaintWhereDrawn(drawnRect(QRectF(part).translated(box.topLeft()), box), *repainted);
    return picture_;
}

bool MotionEffect::onScreen(const QPainter* painter) const {
    // Qt lands a widget drawn straight through elsewhere when its window is rendered into an
    // image, so only painting into the window's own backing store qualifies.
    QBackingStore* store = widget_ ? widget_->window()->backingStore() : nullptr;
    return store && painter->device() == store->paintDevice();
}

QRectF MotionEffect::drawnRect(const QRectF& rect, const QRectF& box) const {
    const QPointF centre = box.center();
    return QRectF(centre + offset_ + (rect.topLeft() - centre) * drawnScale(), rect.size() * drawnScale());
}

void MotionEffect::repaintWhereDrawn(const QRectF& drawn, const QRegion& repainted) {
    // A change inside the widget repaints where it sits, but grown or moved it is drawn a little
    // elsewhere: what it covers beyond this pass is repainted next, or its old look would linger
    // there until the whole widget repaints. That next pass asks for nothing more.
    QRegion grownOwed;
    for (const QRect& rect : owed_)
        grownOwed += rect.adjusted(-1, -1, 1, 1); // what the mapping back may have rounded off
    const bool owedPass = (repainted - grownOwed).isEmpty();
    owed_ -= repainted;
    if (owedPass) return;
    const QRegion missing = QRegion(drawn.toAlignedRect()) - repainted;
    if (missing.isEmpty()) return;
    owed_ += missing;
    if (QWidget* parent = widget_->parentWidget()) parent->update(missing.translated(widget_->pos()));
}

void MotionEffect::draw(QPainter* painter) {
    if (isIdentity()) {
        picture_ = QPixmap(); // changes are no longer followed in it
        owed_ = QRegion();
        drawSource(painter);
        return;
    }
    if (opacity_ <= 0 || !widget_) return;
    // At rest on screen the shadow comes from its kept images and the widget draws itself clipped
    // to what changed, so a pulse inside a card repaints only its ring, not the whole card.
    const QRectF box = sourceBoundingRect(Qt::LogicalCoordinates);
    if (drawsThrough(painter, box)) {
        picture_ = QPixmap();
        owed_ = QRegion();
        if (!layer_) drawShadows(painter, box, nullptr);
        drawSource(painter);
        return;
    }
    if (box.isEmpty()) return;
    const QPixmap& pixmap = keptPicture(painter, box);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = box.center();
    painter->translate(centre + offset_);
    painter->scale(drawnScale(), drawnScale());
    painter->translate(-centre);
    painter->setOpacity(painter->opacity() * opacity_);
    if (!layer_)
        drawShadows(painter, box, &pixmap);
    else if (makeShadowImages(pixmap))
        shadowChanged(); // the layer drew without them
    painter->drawPixmap(box.topLeft(), pixmap);
    painter->restore();
}

} // namespace quaymark
