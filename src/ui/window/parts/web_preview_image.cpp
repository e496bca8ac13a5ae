/*
 * Shows the page image of one port from the shared previews store. It also keeps the previous
 * image so that a new one can fade in over it. Store changes reach it through two subscriptions.
 * Preview table changes go through reload(), which decides between clearing, keeping, or decoding
 * and fading. Changes to the port being captured start or stop a looping spinner through
 * updateSpinner(). paintEvent fits a 16:10 frame into the widget. It then draws either the images
 * or the placeholder that previewState() picks.
 */
#include "ui/window/parts/web_preview_image.h"

#include "store/web_previews.h"
#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/motion.h"
#include "ui/kit/widgets/symbol_painter.h"
#include "ui/window/parts/web_preview_model.h"

#include <QPainter>
#include <QVariantAnimation>

#include <utility>

namespace quaymark {

WebPreviewImage::WebPreviewImage(std::shared_ptr<WebPreviews> previews, int64_t port, double cornerRadius,
                                 bool showsPlaceholder, QWidget* parent)
    : QWidget(parent), previews_(std::move(previews)), port_(port), cornerRadius_(cornerRadius),
      showsPlaceholder_(showsPlaceholder) {
    // Height-for-width lets layouts give the widget its 16:10 shape.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    fade_ = new QVariantAnimation(this);
    fade_->setDuration(350);
    fade_->setEasingCurve(QEasingCurve::OutCubic);
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        opacity_ = value.toDouble();
        // Once the fade has finished, the old image is no longer drawn, so it is released.
        if (opacity_ >= 1) previous_ = QImage();
        update();
    });
    spin_ = new QVariantAnimation(this);
    spin_->setDuration(1000);
    spin_->setStartValue(0.0);
    spin_->setEndValue(360.0);
    // A loop count of -1 spins until the spinner is stopped.
    spin_->setLoopCount(-1);
    connect(spin_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        angle_ = value.toDouble();
        update();
    });
    // Another port's image or capture changes nothing here.
    subscriptions_.push_back(previews_->previews.observe([this] { reload(); }));
    subscriptions_.push_back(previews_->capturing.observe([this] {
        // Only a change in whether this port is the one being captured matters.
        const bool capturing = previews_->capturing.get() == port_;
        if (capturing == capturing_) return;
        capturing_ = capturing;
        updateSpinner();
        update();
    }));
    // Set before the first reload so the spinner check sees the current capture.
    capturing_ = previews_->capturing.get() == port_;
    reload();
}

void WebPreviewImage::updateSpinner() {
    // The spinner runs only while visible, with no image yet, a placeholder wanted, and this port
    // being captured. Hiding stops it.
    const bool spinning =
        isVisible() && image_.isNull() && showsPlaceholder_ && previews_->capturing.get() == port_;
    // No change: returning here keeps a running spin from restarting at 0°.
    if (spinning == (spin_->state() == QAbstractAnimation::Running)) return;
    if (spinning)
        startOrFinish(spin_);
    else
        spin_->stop();
}

bool WebPreviewImage::isSpinning() const {
    return spin_->state() == QAbstractAnimation::Running;
}

void WebPreviewImage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateSpinner();
}

void WebPreviewImage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    updateSpinner();
}

int WebPreviewImage::heightForWidth(int width) const {
    // Truncated, so a width of 320 gives 200 and 100 gives 62.
    return static_cast<int>(width / 1.6);
}

QSize WebPreviewImage::sizeHint() const {
    return {320, 200};
}

void WebPreviewImage::reload() {
    const auto& table = previews_->previews.get();
    const auto found = table.find(port_);
    // On the first call the state is taken as it stands, and nothing fades.
    const bool first = !loaded_;
    loaded_ = true;
    if (found == table.end()) {
        // The entry is gone, but nothing was shown and this is not the first call, so there is
        // nothing to clear or repaint.
        if (!capturedAt_ && !first) return;
        image_ = previous_ = QImage();
        png_.clear();
        capturedAt_.reset();
        fade_->stop();
        opacity_ = 1;
    } else if (found->second.capturedAt != capturedAt_) {
        capturedAt_ = found->second.capturedAt;
        // A new capture of the same page looks as it did: nothing to decode, fade or repaint.
        if (found->second.image == png_) return;
        // A first image or a different one fades in over what was shown.
        previous_ = image_;
        png_ = found->second.image;
        image_ = QImage();
        // A failed decode leaves image_ null, so the placeholder logic applies.
        image_.loadFromData(png_.data(), static_cast<int>(png_.size()), "PNG");
        fade_->stop();
        opacity_ = 0;
        if (!first) {
            startOrFinish(fade_);
        } else {
            // What is there when the view is made shows at once.
            opacity_ = 1;
            previous_ = QImage();
        }
    } else if (!first) {
        return;
    }
    updateSpinner();
    update();
}

void WebPreviewImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The largest 16:10 frame that fits.
    QRectF frame(0, 0, width(), width() / 1.6);
    // For example, a 400 × 200 widget gives a 400 × 250 frame, which is too tall, so the frame
    // becomes 320 × 200.
    if (frame.height() > height()) frame = QRectF(0, 0, height() * 1.6, height());
    frame.moveCenter(QRectF(rect()).center());
    painter.setClipPath(continuousRoundedRect(frame, cornerRadius_));
    const QColor primary = palette().color(QPalette::WindowText);
    painter.fillRect(frame, withOpacity(primary, 0.05));
    // Only the area is used here, so the date does not affect the drawing.
    const PreviewState state = previewState(*previews_, port_, showsPlaceholder_, Date{});
    if (!image_.isNull() || !previous_.isNull()) {
        // The old image is drawn at full opacity under the new one, which shows at the fade's
        // current opacity.
        for (const auto& [image, opacity] : {std::pair{&previous_, 1.0}, std::pair{&image_, opacity_}}) {
            if (image->isNull()) continue;
            const PreviewSourceRect source = previewSourceRect(image->width(), image->height());
            painter.setOpacity(opacity);
            painter.drawImage(frame, *image, QRectF(source.x, source.y, source.width, source.height));
        }
        painter.setOpacity(1);
    } else if (state.area != PreviewArea::nothing) {
        const QRectF box(frame.center() - QPointF(10, 10), QSizeF(20, 20));
        const QColor tertiary = withOpacity(primary, 0.3);
        const bool spinner = state.area == PreviewArea::spinner;
        if (spinner) {
            // Rotates about the box's centre. The transform is reset after the symbol is drawn so
            // the border is not rotated.
            painter.translate(box.center());
            painter.rotate(angle_);
            painter.translate(-box.center());
        }
        drawSymbol(painter, spinner ? "arrow.clockwise" : "photo", box, 16, tertiary);
        painter.resetTransform();
    }
    // The border is drawn after clipping is turned off, so its half-point stroke is not cut at the
    // edge.
    painter.setClipping(false);
    QPen border(withOpacity(primary, 0.1), 0.5);
    painter.setPen(border);
    painter.drawPath(continuousRoundedBorder(frame, cornerRadius_, 0.5));
}

} // namespace quaymark
