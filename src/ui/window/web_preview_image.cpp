/*
 * Paints one port's page image, taken from the shared previews table, in a rounded 16:10 frame.
 * The previews observation makes reload decode that port's PNG again, while the capturing
 * observation only repaints. Painting fits the frame, fills it faintly and then draws either the
 * crop from previewSourceRect or, by previewState, a spinner or photo symbol.
 */
#include "ui/window/web_preview_image.h"

#include "store/web_previews.h"
#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/symbol_painter.h"
#include "ui/window/web_preview_model.h"

#include <QPainter>
#include <QPainterPath>

namespace quaymark {

WebPreviewImage::WebPreviewImage(std::shared_ptr<WebPreviews> previews, int64_t port, double cornerRadius,
                                 bool showsPlaceholder, QWidget* parent)
    : QWidget(parent), previews_(std::move(previews)), port_(port), cornerRadius_(cornerRadius),
      showsPlaceholder_(showsPlaceholder) {
    // Height-for-width lets layouts give the widget width / 1.6, so 320 wide becomes 200 tall, the
    // same as sizeHint.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    subscriptions_.push_back(previews_->previews.observe([this] { reload(); }));
    subscriptions_.push_back(previews_->capturing.observe([this] { update(); }));
    reload();
}

int WebPreviewImage::heightForWidth(int width) const {
    return static_cast<int>(width / 1.6);
}

QSize WebPreviewImage::sizeHint() const {
    return {320, 200};
}

void WebPreviewImage::reload() {
    const auto& table = previews_->previews.get();
    const auto found = table.find(port_);
    // Clearing first means a port missing from the table or a failed decode leaves no image, and
    // the placeholder is shown.
    image_ = QImage();
    if (found != table.end()) {
        const auto& png = found->second.image;
        image_.loadFromData(png.data(), static_cast<int>(png.size()), "PNG");
    }
    update();
}

void WebPreviewImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The largest 16:10 frame that fits.
    QRectF frame(0, 0, width(), width() / 1.6);
    // When the widget is too short for 16:10 at its width, the frame fits the height instead:
    // 400×200 gives a 320×200 frame, centred.
    if (frame.height() > height()) frame = QRectF(0, 0, height() * 1.6, height());
    frame.moveCenter(QRectF(rect()).center());
    painter.setClipPath(continuousRoundedRect(frame, cornerRadius_));
    const QColor primary = palette().color(QPalette::WindowText);
    painter.fillRect(frame, withOpacity(primary, 0.05));
    const PreviewState state = previewState(*previews_, port_, showsPlaceholder_, Date{});
    // A loaded image always wins over the state; the arrow is drawn for a spinner, the photo
    // symbol for any other state except nothing.
    if (!image_.isNull()) {
        const PreviewSourceRect source = previewSourceRect(image_.width(), image_.height());
        painter.drawImage(frame, image_, QRectF(source.x, source.y, source.width, source.height));
    } else if (state.area != PreviewArea::nothing) {
        const QRectF box(frame.center() - QPointF(10, 10), QSizeF(20, 20));
        const QColor tertiary = withOpacity(primary, 0.3);
        drawSymbol(painter, state.area == PreviewArea::spinner ? "arrow.clockwise" : "photo", box, 16,
                   tertiary);
    }
    // Clipping is turned off so the border stroke along the frame edge is not cut in half.
    painter.setClipping(false);
    QPen border(withOpacity(primary, 0.1), 0.5);
    painter.setPen(border);
    painter.drawPath(continuousRoundedBorder(frame, cornerRadius_, 0.5));
}

} // namespace quaymark
