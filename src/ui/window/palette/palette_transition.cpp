/*
 * Animates a still picture of the palette panel in and out. `run` takes a pixmap and a direction,
 * and a spring-eased QVariantAnimation moves the progress from wherever it stands towards 1 or 0.
 * Each step reports the progress, clamped to 0..1, through `onProgress` and repaints the picture
 * faded and scaled about its top centre. The end of the animation, or a run that is not left
 * running, hides the widget and calls `onLanded`. `panelPicture` grabs the panel with its own
 * graphics effect switched off, so the shadow cast here is the only one.
 */
#include "ui/window/palette/palette_transition.h"

#include "ui/kit/widgets/motion.h"
#include "ui/kit/widgets/spring_easing.h"
#include "ui/window/palette/palette_sheet.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace quaymark {

namespace {

constexpr Spring kPaletteSpring{0.3, 0.86};

} // namespace

PaletteTransition::PaletteTransition(QWidget* parent)
    : QWidget(parent), animation_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("paletteTransition"));
    animation_->setEasingCurve(springEasingOf<kPaletteSpring>());
    animation_->setDuration(springDuration(kPaletteSpring));
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toDouble();
        // `progress_` keeps the value exactly as the animation gave it, so a reversed run starts
        // where this one stood; only what goes out to listeners is clamped.
        onProgress(std::clamp(progress_, 0.0, 1.0));
        update();
    });
    connect(animation_, &QVariantAnimation::finished, this, [this] { land(); });
    // The same shadow the panel casts, from the picture's own alpha, so it fades and scales along.
    PaletteSheet::castShadow(this);
    hide();
}

void PaletteTransition::run(const QPixmap& panel, bool in) {
    if (!panel.isNull()) panel_ = panel;
    animation_->stop();
    // Starting from the current progress lets a close that interrupts an opening turn back
    // smoothly instead of jumping.
    animation_->setStartValue(progress_);
    animation_->setEndValue(in ? 1.0 : 0.0);
    // Closing: clicks go through to the window at once.
    setAttribute(Qt::WA_TransparentForMouseEvents, !in);
    show();
    raise();
    startOrFinish(animation_);
    // When `startOrFinish` does not leave the animation running, the widget lands here rather than
    // waiting for `finished`.
    if (!isRunning()) land();
}

bool PaletteTransition::isRunning() const {
    return animation_->state() == QAbstractAnimation::Running;
}

void PaletteTransition::land() {
    hide();
    // Only a closing run drops the picture; after an opening the picture is kept, so a later run
    // given a null pixmap still has one to draw.
    if (progress_ <= 0) panel_ = QPixmap();
    onLanded();
}

void PaletteTransition::paintEvent(QPaintEvent*) {
    if (panel_.isNull()) return;
    const double progress = std::clamp(progress_, 0.0, 1.0);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(progress);
    // At progress 0 the scale is 0.97, at 0.5 it is 0.97 + 0.03 × 0.5 = 0.985, and at 1 it is the
    // full size.
    const double scale = kStartScale + (1 - kStartScale) * progress;
    const QSizeF size = panel_.deviceIndependentSize() * scale;
    // The top edge stays at y 0 and the picture is centred across, so it grows downwards and
    // outwards from its top.
    painter.drawPixmap(QRectF(QPointF((width() - size.width()) / 2, 0), size), panel_, QRectF(panel_.rect()));
}

QPixmap panelPicture(QWidget* panel) {
    QGraphicsEffect* effect = panel->graphicsEffect();
    const bool enabled = effect && effect->isEnabled();
    if (effect) effect->setEnabled(false);
    QPixmap picture = panel->grab();
    // The effect is restored to the enabled state it had, not simply switched back on.
    if (effect) effect->setEnabled(enabled);
    return picture;
}

} // namespace quaymark
