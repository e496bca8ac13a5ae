/*
 * Builds an empty-state page: a pulsing symbol, a bold title and a wrapped message, stacked and
 * held in the vertical centre by stretches. EmptyPageMessage places the message label by hand
 * using height-for-width, keeping its lines within the room it is given and within
 * `EmptyPage::kMessageWidth`, and centring the label. `enter` plays a spring entrance through a
 * MotionEffect that fades the page in from 0 and scales it from 0.96 to full size, then removes
 * the effect. The symbol pulses only while the page is shown.
 */
#include "ui/window/parts/empty_page.h"

#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/motion.h"
#include "ui/kit/widgets/motion_effect.h"
#include "ui/kit/widgets/text_label.h"
#include "ui/window/parts/symbol_view.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

namespace quaymark {

namespace {

constexpr double kEnterScale = 0.96;

} // namespace

// The message: wrapped within the message width, or within the page's width where that is less,
// and centred in the page either way. Its height follows the width it is given.
class EmptyPageMessage : public QWidget {
  public:
    EmptyPageMessage(QLabel* label, QWidget* parent) : QWidget(parent), label_(label) {
        // The label becomes a child outside any layout, so only `place()` sets its geometry.
        label_->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return label_->heightForWidth(lineWidth(width)); }
    QSize sizeHint() const override {
        const int width = lineWidth(EmptyPage::kMessageWidth);
        return {width, heightForWidth(width)};
    }
    // A minimum width of 0 lets the page narrow below the message; the minimum height is the one
    // needed at the preferred width.
    QSize minimumSizeHint() const override { return {0, heightForWidth(sizeHint().width())}; }

    void textChanged() {
        updateGeometry();
        place();
    }

  protected:
    void resizeEvent(QResizeEvent*) override { place(); }

  private:
    void place() {
        const int width = lineWidth(this->width());
        // For example, if the text fits in 200 pixels and the block is 300 wide, the label is 200
        // wide at x = 50.
        label_->setGeometry((this->width() - width) / 2, 0, width, heightForWidth(width));
    }
    // The width its lines take in `room`: all of its text on one line when that fits.
    int lineWidth(int room) const {
        const int whole = label_->fontMetrics().horizontalAdvance(label_->text()) + 2;
        // The floor of 1 keeps an empty text or zero room from producing a zero width.
        return std::max(1, std::min({room, EmptyPage::kMessageWidth, whole}));
    }

    QLabel* label_;
};

EmptyPage::EmptyPage(const std::string& symbol, const QString& title, const QString& message, QWidget* parent)
    : QWidget(parent), symbol_(new SymbolView(symbol, 40, NamedColor::tertiary)), title_(new QLabel(title)),
      message_(new QLabel(message)), entrance_(new QVariantAnimation(this)) {
    entrance_->setEasingCurve(springEasing());
    entrance_->setDuration(springMilliseconds());
    entrance_->setStartValue(0.0);
    entrance_->setEndValue(1.0);
    connect(entrance_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // The effect can already be gone, removed by `finished` or replaced; in that case the step
        // does nothing.
        auto* effect = qobject_cast<MotionEffect*>(graphicsEffect());
        if (!effect) return;
        const double progress = value.toDouble();
        effect->setOpacity(std::clamp(progress, 0.0, 1.0));
        // At progress 0.5 the scale is 0.96 + 0.04 × 0.5 = 0.98.
        effect->setScale(kEnterScale + (1 - kEnterScale) * progress);
    });
    connect(entrance_, &QVariantAnimation::finished, this, [this] {
        // Only a MotionEffect is removed here, so any other effect set on the page stays.
        if (qobject_cast<MotionEffect*>(graphicsEffect())) setGraphicsEffect(nullptr);
    });
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(kitFont(15, QFont::DemiBold));
    title_->setAlignment(Qt::AlignHCenter);
    styleLabel(message_, kitFont(12.5), NamedColor::secondary);
    message_->setAlignment(Qt::AlignHCenter);
    message_->setWordWrap(true);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    column->addStretch(1);
    column->addWidget(symbol_, 0, Qt::AlignHCenter);
    column->addWidget(title_, 0, Qt::AlignHCenter);
    messageBlock_ = new EmptyPageMessage(message_, this);
    column->addWidget(messageBlock_);
    column->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void EmptyPage::enter() {
    entrance_->stop();
    auto* effect = MotionEffect::of(this);
    // Without an effect there is no entrance, and the page shows as it is.
    if (!effect) return;
    effect->setOpacity(0);
    effect->setScale(kEnterScale);
    startOrFinish(entrance_);
    // When the animation is not left running, the effect is removed at once and the page is shown
    // at full size and opacity.
    if (entrance_->state() != QAbstractAnimation::Running) setGraphicsEffect(nullptr);
}

QString EmptyPage::title() const {
    return title_->text();
}

QString EmptyPage::message() const {
    return message_->text();
}

void EmptyPage::setTexts(const QString& title, const QString& message) {
    title_->setText(title);
    // Every reload of a list says its texts again; a message that reads the same keeps its size.
    if (message == message_->text()) return;
    // Only a changed message asks the layout again, because its height may differ.
    message_->setText(message);
    messageBlock_->textChanged();
}

void EmptyPage::showEvent(QShowEvent* event) {
    // The pulse runs only while the page is on screen and stops in `hideEvent`.
    symbol_->setPulsing(true);
    QWidget::showEvent(event);
}

void EmptyPage::hideEvent(QHideEvent* event) {
    symbol_->setPulsing(false);
    QWidget::hideEvent(event);
}

} // namespace quaymark
