#include "ui/menubar/panel_window.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace quaymark {

namespace {
constexpr double kCornerRadius = 12;
} // namespace

bool reduceMotion() {
    return qEnvironmentVariable("QUAYMARK_REDUCE_MOTION") == QLatin1String("1");
}

PanelWindow::PanelWindow(QWidget* content, bool wayland)
    : QWidget(nullptr,
              (wayland ? Qt::Tool : Qt::Popup) | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      content_(content), wayland_(wayland) {
    setWindowTitle(QStringLiteral("Quaymark panel"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content_);
    content_->installEventFilter(this);
}

PanelWindow::~PanelWindow() = default;

QSize PanelWindow::contentSize() const {
    return content_->sizeHint();
}

void PanelWindow::setFrame(const QRect& frame) {
    // The compositor places a Wayland window; only its size is ours to set.
    if (wayland_)
        resize(frame.size());
    else
        setGeometry(frame);
}

void PanelWindow::orderFront() {
    if (animation_) animation_->stop();
    setWindowOpacity(0);
    show();
    raise();
    activateWindow();
}

void PanelWindow::orderOut() {
    orderingOut_ = true;
    hide();
    orderingOut_ = false;
}

void PanelWindow::fade(double target, std::chrono::milliseconds duration) {
    if (animation_) animation_->stop();
    if (reduceMotion()) {
        setWindowOpacity(target);
        return;
    }
    animation_ = new QPropertyAnimation(this, "windowOpacity", this);
    animation_->setDuration(int(duration.count()));
    animation_->setEndValue(target);
    animation_->start(QAbstractAnimation::DeleteWhenStopped);
}

void PanelWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF bounds = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    QPainterPath shape;
    shape.addRoundedRect(bounds, kCornerRadius, kCornerRadius);
    const QPalette& pal = palette();
    const bool dark = pal.color(QPalette::Window).lightness() < 128;
    // A translucent material in place of a blurred backdrop; light mode adds a white tint.
    QColor material = pal.color(QPalette::Window);
    material.setAlphaF(0.94);
    painter.fillPath(shape, material);
    if (!dark) painter.fillPath(shape, QColor(255, 255, 255, int(0.72 * 255)));
    QColor stroke = pal.color(QPalette::WindowText);
    stroke.setAlphaF(0.12);
    painter.setPen(QPen(stroke, 0.5));
    painter.drawPath(shape);
}

void PanelWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        onCancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PanelWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A popup closed by a click outside it: the model still thinks it is open.
    if (!orderingOut_) onHiddenBySystem();
}

bool PanelWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_ && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
        onContentSize(content_->sizeHint());
    return QWidget::eventFilter(watched, event);
}

} // namespace quaymark
