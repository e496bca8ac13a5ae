#include "ui/window/shell/error_banner.h"

#include "store/port_store.h"
#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/kit_icon_engine.h"
#include "ui/kit/widgets/motion.h"
#include "ui/kit/widgets/spring_easing.h"
#include "ui/kit/widgets/symbol_painter.h"
#include "ui/kit/widgets/widget_lifetime.h"
#include "ui/window/parts/symbol_view.h"
#include "ui/window/shell/error_banner_model.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace quaymark {

namespace {

constexpr int kMargin = 14;
constexpr int kBottomSpace = 22;
constexpr double kCornerRadius = 14;
constexpr Spring kSlideSpring{0.4, 0.8};

} // namespace

// The banner's shadow, which also fades the banner: one effect, as Qt's effects do not nest.
class FadingShadow : public QGraphicsDropShadowEffect {
  public:
    using QGraphicsDropShadowEffect::QGraphicsDropShadowEffect;

    void setOpacity(double opacity) {
        opacity_ = opacity;
        update();
    }

  protected:
    void draw(QPainter* painter) override {
        painter->save();
        painter->setOpacity(painter->opacity() * opacity_);
        QGraphicsDropShadowEffect::draw(painter);
        painter->restore();
    }

  private:
    double opacity_ = 1;
};

ErrorBanner::ErrorBanner(std::shared_ptr<ErrorBannerModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)),
      symbol_(new SymbolView(ErrorBannerModel::kSymbol, 14, NamedColor::orange)), label_(new QLabel),
      dismiss_(new QToolButton) {
    setAttribute(Qt::WA_TranslucentBackground);
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setFont(kitFont(12.5));
    label_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    dismiss_->setAutoRaise(true);
    dismiss_->setToolTip(QString::fromUtf8(ErrorBannerModel::kDismissHelp));
    dismiss_->setAccessibleName(QString::fromUtf8(ErrorBannerModel::kDismissHelp));
    dismiss_->setProperty("symbolName", QString::fromUtf8(ErrorBannerModel::kDismissSymbol));
    dismiss_->setIcon(symbolIcon(ErrorBannerModel::kDismissSymbol, 10, NamedColor::secondary, 14));
    dismiss_->setIconSize(QSize(14, 14));
    // Leaves whatever the store holds: a message it cleared already must not stay for want of news.
    connect(dismiss_, &QToolButton::clicked, this, [this] {
        model_->dismiss();
        update();
    });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    row->setSpacing(10);
    row->addWidget(symbol_, 0, Qt::AlignTop);
    row->addWidget(label_, 1, Qt::AlignTop);
    row->addWidget(dismiss_, 0, Qt::AlignTop);

    shadow_ = new FadingShadow(this);
    shadow_->setColor(QColor::fromRgbF(0, 0, 0, 0.18f));
    shadow_->setBlurRadius(36);
    shadow_->setOffset(0, 8);
    setGraphicsEffect(shadow_);

    motion_ = new QVariantAnimation(this);
    motion_->setEasingCurve(springEasingOf<kSlideSpring>());
    motion_->setDuration(springDuration(kSlideSpring));
    connect(motion_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        shown_ = value.toDouble();
        shadow_->setOpacity(std::clamp(shown_, 0.0, 1.0));
        place();
    });
    connect(motion_, &QVariantAnimation::finished, this, [this] {
        if (shown_ <= 0) hide();
    });
    hide();

    // The window's own show and hide, minimising included, start and stop the banner's time.
    parent->installEventFilter(this);
    model_->setWindowShown(isOnScreen(parent));
    subscription_ = model_->store().error.observe([this] { update(); });
    update();
}

QString ErrorBanner::message() const {
    return isVisibleTo(parentWidget()) ? label_->text() : QString();
}

void ErrorBanner::update() {
    const auto& message = model_->message();
    if (!message) {
        // Leaves with the message it showed; in a closed window it goes at once, so the window
        // never opens on a message the store no longer holds.
        if (isVisible())
            slide(false);
        else
            settle(false);
        return;
    }
    label_->setText(QString::fromStdString(*message));
    if (model_->bounces() != bounces_) {
        bounces_ = model_->bounces();
        symbol_->bounce();
    }
    show();
    raise();
    slide(true);
}

void ErrorBanner::slide(bool in) {
    setAttribute(Qt::WA_TransparentForMouseEvents, !in);
    motion_->stop();
    motion_->setStartValue(shown_);
    motion_->setEndValue(in ? 1.0 : 0.0);
    place();
    startOrFinish(motion_);
    if (motion_->state() != QAbstractAnimation::Running) settle(in);
}

void ErrorBanner::settle(bool in) {
    motion_->stop();
    setAttribute(Qt::WA_TransparentForMouseEvents, !in);
    shown_ = in ? 1 : 0;
    shadow_->setOpacity(shown_);
    place();
    if (!in) hide();
}

void ErrorBanner::place() {
    QWidget* host = parentWidget();
    // At most 520 wide, narrower with the window; as tall as the wrapped message needs.
    const int width = std::min(ErrorBannerModel::kMaxWidth, std::max(0, host->width() - 2 * kBottomSpace));
    const int height =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    // Out of sight below the bottom edge until shown.
    const double below = (1 - shown_) * (kBottomSpace + height);
    setGeometry((host->width() - width) / 2,
                host->height() - kBottomSpace - height + static_cast<int>(std::lround(below)), width, height);
}

bool ErrorBanner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisibleTo(parentWidget())) place();
    if (watched == parentWidget() && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        model_->setWindowShown(event->type() == QEvent::Show);
        // Opens on the message the store holds now, whatever happened while the window was closed.
        if (event->type() == QEvent::Show) update();
    }
    return QWidget::eventFilter(watched, event);
}

void ErrorBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    const QPainterPath shape = continuousRoundedRect(box, kCornerRadius);
    // The heads-up material blended within the window, as the kit draws it.
    QColor fill = controlBackgroundColor(palette());
    fill.setAlphaF(0.98f);
    painter.fillPath(shape, fill);
    QPen edge(withOpacity(resolveColor(NamedColor::orange, palette()), 0.35), 1);
    painter.setPen(edge);
    painter.drawPath(continuousRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius - 0.5));
}

} // namespace quaymark
