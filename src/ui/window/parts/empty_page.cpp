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

EmptyPage::EmptyPage(const std::string& symbol, const QString& title, const QString& message, QWidget* parent)
    : QWidget(parent), symbol_(new SymbolView(symbol, 40, NamedColor::tertiary)), title_(new QLabel(title)),
      message_(new QLabel(message)), entrance_(new QVariantAnimation(this)) {
    entrance_->setEasingCurve(springEasing());
    entrance_->setDuration(springMilliseconds());
    entrance_->setStartValue(0.0);
    entrance_->setEndValue(1.0);
    connect(entrance_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        auto* effect = qobject_cast<MotionEffect*>(graphicsEffect());
        if (!effect) return;
        const double progress = value.toDouble();
        effect->setOpacity(std::clamp(progress, 0.0, 1.0));
        effect->setScale(kEnterScale + (1 - kEnterScale) * progress);
    });
    connect(entrance_, &QVariantAnimation::finished, this, [this] {
        if (qobject_cast<MotionEffect*>(graphicsEffect())) setGraphicsEffect(nullptr);
    });
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(kitFont(15, QFont::DemiBold));
    title_->setAlignment(Qt::AlignHCenter);
    styleLabel(message_, kitFont(12.5), NamedColor::secondary);
    message_->setAlignment(Qt::AlignHCenter);
    message_->setWordWrap(true);
    fitMessage();

    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    column->addStretch(1);
    column->addWidget(symbol_, 0, Qt::AlignHCenter);
    column->addWidget(title_, 0, Qt::AlignHCenter);
    column->addWidget(message_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void EmptyPage::enter() {
    entrance_->stop();
    auto* effect = MotionEffect::of(this);
    if (!effect) return;
    effect->setOpacity(0);
    effect->setScale(kEnterScale);
    startOrFinish(entrance_);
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
    message_->setText(message);
    fitMessage();
}

void EmptyPage::fitMessage() {
    // A wrapped label placed with an alignment gets its one-line size hint, which cuts off every
    // line after the first; so it is given the width it wraps at and the height that needs.
    const int width =
        std::min(kMessageWidth, message_->fontMetrics().horizontalAdvance(message_->text()) + 2);
    message_->setFixedSize(width, message_->heightForWidth(width));
}

void EmptyPage::showEvent(QShowEvent* event) {
    symbol_->setPulsing(true);
    QWidget::showEvent(event);
}

void EmptyPage::hideEvent(QHideEvent* event) {
    symbol_->setPulsing(false);
    QWidget::hideEvent(event);
}

} // namespace quaymark
