#include "ui/window/inspector/web_preview_card.h"

#include "store/port_store.h"
#include "store/web_previews.h"
#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/elided_label.h"
#include "ui/kit/widgets/focus_ring.h"
#include "ui/kit/widgets/icon_button.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/motion.h"
#include "ui/kit/widgets/pointer_hover.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/kit/widgets/spring_easing.h"
#include "ui/kit/widgets/symbol_painter.h"
#include "ui/kit/widgets/text_label.h"
#include "ui/kit/widgets/widget_lifetime.h"
#include "ui/window/parts/web_preview_image.h"
#include "ui/window/parts/web_preview_model.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace quaymark {

namespace {

constexpr double kRadius = 12;
constexpr Spring kHoverSpring{0.3, 0.75};
constexpr double kRatio = 1.6;
constexpr double kRestScale = 1.01; // the resting image is drawn this much smaller than the block

// The clickable 16:10 block that holds the image; a button for keyboards and screen readers.
class PreviewBlock : public QAbstractButton {
  public:
    explicit PreviewBlock(QWidget* parent) : QAbstractButton(parent) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setAccessibleName("Open in Browser");
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return static_cast<int>(std::lround(width / kRatio)); }
    QSize sizeHint() const override { return {320, 200}; }

  protected:
    void paintEvent(QPaintEvent*) override {}
    // Not every layout asks for the height for a width (a scroll area's column does not), so the
    // block keeps its shape itself.
    void resizeEvent(QResizeEvent* event) override {
        QAbstractButton::resizeEvent(event);
        const int height = heightForWidth(width());
        if (minimumHeight() != height || maximumHeight() != height) setFixedHeight(height);
    }
};

// The dark "Open in Browser" veil over the image.
class HoverOverlay : public QWidget {
  public:
    HoverOverlay(const WebPreviewCard& card, QWidget* parent) : QWidget(parent), card_(card) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFont(kitFont(12.5, QFont::DemiBold));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const double opacity = card_.overlayOpacity();
        if (opacity <= 0) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(opacity);
        const QRectF box(rect());
        painter.fillPath(continuousRoundedRect(box, kRadius), QColor(0, 0, 0, 89)); // 35 %
        const QString text = "Open in Browser";
        const QFontMetricsF metrics(font());
        const double symbol = 14;
        const double gap = 5;
        const double width = symbol + gap + metrics.horizontalAdvance(text);
        const QPointF origin(box.center().x() - width / 2, box.center().y());
        drawSymbol(painter, "safari", QRectF(origin.x(), origin.y() - symbol / 2, symbol, symbol), 12.5,
                   Qt::white);
        painter.setPen(Qt::white);
        painter.setFont(font());
        painter.drawText(QRectF(origin.x() + symbol + gap, box.top(), width, box.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
    }

  private:
    const WebPreviewCard& card_;
};

double mix(double from, double to, double progress) {
    return from + (to - from) * progress;
}

} // namespace

WebPreviewCard::WebPreviewCard(std::shared_ptr<PortStore> store, ListeningPort port, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), port_(std::move(port)) {
    setContentsMargins(kShadowRoom, 0, kShadowRoom, 0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    block_ = new PreviewBlock(this);
    image_ = new WebPreviewImage(store_->previews, port_.port, kRadius, true, block_);
    image_->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlay_ = new HoverOverlay(*this, block_);
    ringOver(block_, block_, kRadius); // over the picture, which covers the block
    block_->installEventFilter(this);
    new PointerHover(block_, [this](bool inside) { setHovering(inside); });
    connect(block_, &QAbstractButton::clicked, this, [this] { store_->openInBrowser(port_); });
    column->addWidget(block_);

    auto* captionRow = new QHBoxLayout;
    captionRow->setSpacing(6);
    caption_ = new ElidedLabel(this);
    caption_->setFont(kitFont(10.5));
    setTextColor(caption_, NamedColor::secondary);
    caption_->setObjectName("previewCaption");
    captionRow->addWidget(caption_, 1, Qt::AlignVCenter);
    std::weak_ptr<WebPreviews> previews = store_->previews;
    const int64_t number = port_.port;
    refresh_ = new IconButton("Refresh Preview", "arrow.clockwise", Color(NamedColor::secondary),
                              [previews, number] {
                                  if (auto strong = previews.lock()) strong->refresh(number);
                              });
    refresh_->setParent(this);
    captionRow->addWidget(refresh_, 0, Qt::AlignVCenter);
    column->addLayout(captionRow);

    hover_ = new QVariantAnimation(this);
    useSpring<kHoverSpring>(hover_);
    connect(hover_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toDouble();
        placeImage();
        overlay_->update();
        update();
    });

    subscriptions_.push_back(store_->previews->previews.observe([this] { reload(); }));
    subscriptions_.push_back(store_->previews->capturing.observe([this] { reload(); }));
    // The caption's age moves on with the clock, as every relative time of the window does.
    ages_ = new WhenShown(this, [this] { reload(); });
    subscriptions_.push_back(store_->scans.observe([this] { ages_->request(); }));
    reload();
}

WebPreviewCard::~WebPreviewCard() = default;

QString WebPreviewCard::caption() const {
    return caption_->text();
}

double WebPreviewCard::overlayOpacity() const {
    const bool hasPreview = store_->previews->previews.get().count(port_.port) > 0;
    return previewCardLook(true, hasPreview, false).overlay ? std::clamp(progress_, 0.0, 1.0) : 0;
}

void WebPreviewCard::reload() {
    const PreviewState state = previewState(*store_->previews, port_.port, true, store_->clock().now());
    caption_->setText(QString::fromStdString(state.caption));
    refresh_->setEnabled(state.refreshEnabled);
    overlay_->update();
}

void WebPreviewCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    reload(); // the caption's age is worked out anew whenever the card comes back
}

void WebPreviewCard::setHovering(bool hovering) {
    if (hovering_ == hovering) return;
    hovering_ = hovering;
    hover_->stop();
    hover_->setStartValue(progress_);
    hover_->setEndValue(hovering ? 1.0 : 0.0);
    startOrFinish(hover_);
}

void WebPreviewCard::placeImage() {
    const bool hasPreview = store_->previews->previews.get().count(port_.port) > 0;
    const double scale =
        mix(1, previewCardLook(true, hasPreview, reduceMotion()).scale, progress_) / kRestScale;
    const QRectF full(block_->rect());
    QRectF scaled(0, 0, full.width() * scale, full.height() * scale);
    scaled.moveCenter(full.center());
    image_->setGeometry(scaled.toAlignedRect());
    overlay_->setGeometry(image_->geometry());
}

bool WebPreviewCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == block_) {
        if (event->type() == QEvent::Resize) placeImage();
    }
    return QWidget::eventFilter(watched, event);
}

void WebPreviewCard::paintEvent(QPaintEvent*) {
    // The shadow under the image, drawn as soft layers since no blur is at hand.
    const PreviewCardLook rest = previewCardLook(false, false, false);
    const PreviewCardLook lifted = previewCardLook(true, false, false);
    const double t = std::clamp(progress_, 0.0, 1.0);
    const double opacity = mix(rest.shadowOpacity, lifted.shadowOpacity, t);
    const double radius = mix(rest.shadowRadius, lifted.shadowRadius, t);
    const double offset = mix(rest.shadowOffsetY, lifted.shadowOffsetY, t);
    const QRectF frame = QRectF(image_->geometry()).translated(block_->pos()).translated(0, offset);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr int kLayers = 6;
    for (int i = kLayers; i >= 1; --i) {
        const double grow = radius * i / kLayers / 2;
        painter.fillPath(continuousRoundedRect(frame.adjusted(-grow, -grow, grow, grow), kRadius + grow),
                         QColor::fromRgbF(0, 0, 0, static_cast<float>(opacity / kLayers)));
    }
}

} // namespace quaymark
