#include "ui/menubar/panel_window.h"

#include "platform/layer_shell/layer_shell_properties.h"
#include "platform/linux/activation_token.h"
#include "platform/linux/x11_selection.h"

#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/kit/widgets/visual_effect_background.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMargins>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>
#include <utility>

namespace quaymark {

namespace {

constexpr double kCornerRadius = 12;
// How long a window opened from the panel waits for the compositor's token before it opens without.
constexpr int kTokenPatienceMs = 500;

// A clear layer over the whole screen, bars included, under a panel shown as a layer surface: the
// compositor tells the app of no click outside such a panel (sway keeps the keyboard with it even
// when another window is clicked), so the click lands here instead.
class OutsideCatcher : public QWidget {
  public:
    explicit OutsideCatcher(std::function<void()> clicked)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), clicked_(std::move(clicked)) {
        setWindowTitle(QStringLiteral("Quaymark panel outside"));
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating); // the panel keeps the keyboard
        winId();
        windowHandle()->setProperty(layer_shell::kEnabled, true);
        windowHandle()->setProperty(layer_shell::kFill, true);
    }

    // The panel's place on a screen of the layer's size, where clicks go through to it: surfaces of
    // one layer may stack either way, so the layer may lie above the panel.
    std::function<QRect(QSize)> panelPlace = [](QSize) { return QRect(); };
    void updateMask() { setMask(QRegion(rect()).subtracted(panelPlace(size()))); }

  protected:
    void mousePressEvent(QMouseEvent*) override { clicked_(); }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        updateMask();
    }

  private:
    std::function<void()> clicked_;
};

} // namespace

PanelSurface::PanelSurface(QWidget* content, QWidget* parent)
    : QWidget(parent), content_(content),
      material_(new VisualEffectBackground(VisualEffectBackground::Material::menu,
                                           VisualEffectBackground::BlendingMode::behindWindow, this)) {
    setObjectName("panel");
    material_->hide(); // painted through the panel's rounded outline, never on its own
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content_);
}

PanelWindow::PanelWindow(QWidget* content, bool wayland)
    // The panel has a shadow where the window system gives one: on X11 a compositing manager draws
    // it (none without one), a Wayland compositor draws none for an undecorated window.
    : QWidget(nullptr, (wayland ? Qt::Tool : Qt::Popup) | Qt::FramelessWindowHint), content_(content),
      wayland_(wayland) {
    setWindowTitle(QStringLiteral("Quaymark panel"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(new PanelSurface(content_));
    content_->installEventFilter(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
        if (!isVisible() || !focused || focused == windowHandle()) return;
        if (focused->type() == Qt::Popup || focused->type() == Qt::ToolTip) return;
        onFocusLost();
    });
}

PanelWindow::~PanelWindow() {
    delete outside_;
}

QSize PanelWindow::contentSize() const {
    // The size the window's fixed-size layout gives it: the content's hint grown to its minimum.
    return layout()->totalSizeHint();
}

void PanelWindow::setFrame(const QRect& frame) {
    // The compositor places a Wayland window; only its size is ours to set.
    if (wayland_)
        resize(frame.size());
    else
        setGeometry(frame);
}

void PanelWindow::setLayerPlacement(bool top, int barGap, int sideMargin) {
    layerAtTop_ = top;
    layerBarGap_ = barGap;
    layerSideMargin_ = sideMargin;
}

void PanelWindow::orderFront() {
    if (animation_) animation_->stop();
    updateMask();
    if (wayland_) {
        // Read by the app's shell plugin as the window maps; without it they change nothing.
        if (!windowHandle()) create();
        QWindow* window = windowHandle();
        namespace layer = layer_shell;
        window->setProperty(layer::kEnabled, true);
        window->setProperty(layer::kAnchors,
                            unsigned((layerAtTop_ ? layer::top : layer::bottom) | layer::right));
        window->setProperty(layer::kMargins,
                            QVariant::fromValue(layerAtTop_
                                                    ? QMargins(0, layerBarGap_, layerSideMargin_, 0)
                                                    : QMargins(0, 0, layerSideMargin_, layerBarGap_)));
        window->installEventFilter(this);
    }
    showPanel();
    // Asked once the panel shows: Qt loads the shell plugin as the app's first window shows, which
    // may be this one (an app started without its main window), and only then is it known to
    // serve layer surfaces.
    if (wayland_ && qApp->property(layer_shell::kAvailable).toBool() &&
        !(outside_ && outside_->isVisible())) {
        outside_ = new OutsideCatcher([this] { onCancel(); });
        placeOutside();
        outside_->show();
    }
}

void PanelWindow::placeOutside() {
    auto* outside = static_cast<OutsideCatcher*>(outside_.data());
    if (!outside) return;
    // Only the panel itself: a click on the bars (the tray icon included, which would open the panel
    // again in the same click) or in the gap under them closes it.
    outside->panelPlace = [this](QSize screen) {
        const int bars = room_ > 0 ? screen.height() - room_ : 0; // the reserved strips, top and bottom
        const int top = layerAtTop_ ? bars + layerBarGap_ : room_ - layerBarGap_ - height();
        return QRect(screen.width() - layerSideMargin_ - width(), top, width(), height());
    };
    outside->updateMask();
}

void PanelWindow::showPanel() {
    // Qt's Wayland platform cannot set a window's opacity (it says so on every try): no fade there.
    if (!wayland_) setWindowOpacity(0);
    show();
    raise();
    activateWindow();
}

void PanelWindow::orderOut() {
    orderingOut_ = true;
    hide();
    orderingOut_ = false;
    // A screen-sized buffer is not kept while the panel is closed.
    if (outside_) {
        outside_->hide();
        outside_->deleteLater();
    }
}

void PanelWindow::handOver(std::function<void()> open) {
    const bool layer =
        wayland_ && isVisible() && windowHandle() && qApp->property(layer_shell::kAvailable).toBool();
    if (!layer) {
        // Qt's xdg-shell asks for the token from the window with the focus as the new one activates:
        // on Wayland that is the panel, which must still be there. An X11 popup lets go of the
        // pointer and keyboard only as it closes.
        if (wayland_) open();
        onCancel();
        orderOut();
        if (!wayland_) open();
        return;
    }
    // Asked for while the panel still holds the keyboard; the answer comes as a property.
    windowHandle()->setProperty(layer_shell::kActivationToken, QVariant());
    handingOver_ = std::move(open);
    const int handOver = ++handOvers_;
    windowHandle()->setProperty(layer_shell::kActivationRequest, handOver);
    onCancel();
    orderOut();
    QTimer::singleShot(kTokenPatienceMs, this, [this, handOver] {
        if (handOver == handOvers_) finishHandOver({});
    });
}

void PanelWindow::finishHandOver(const QString& token) {
    if (!handingOver_) return;
    const auto open = std::move(handingOver_);
    handingOver_ = nullptr;
    useActivationToken(token);
    open();
}

void PanelWindow::fade(double target, std::chrono::milliseconds duration) {
    if (animation_) animation_->stop();
    if (wayland_) return;
    // Without a compositing manager X11 draws no window opacity: nothing to animate.
    if (reduceMotion() || !x11SelectionOwned("_NET_WM_CM_S0")) {
        setWindowOpacity(target);
        return;
    }
    animation_ = new QPropertyAnimation(this, "windowOpacity", this);
    animation_->setDuration(int(duration.count()));
    animation_->setEndValue(target);
    animation_->start(QAbstractAnimation::DeleteWhenStopped);
}

void PanelSurface::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    material_->resize(size());
}

void PanelSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    const QPainterPath shape = continuousRoundedRect(bounds, kCornerRadius);
    // Drawn through a picture of its own: rendering a hidden widget straight onto this painter
    // paints only the part not covered by our children. The picture is cut to the rounded shape
    // with smoothed edges (a clip path would cut it pixel by pixel), and light mode tints it white
    // within the same edges, so no corner shows a fringe of the untinted material.
    const qreal ratio = devicePixelRatioF();
    QPixmap material(size() * ratio);
    material.setDevicePixelRatio(ratio);
    material.fill(Qt::transparent);
    material_->render(&material);
    {
        QPainter cut(&material);
        cut.setRenderHint(QPainter::Antialiasing);
        if (lookOf(palette()) == Look::light) cut.fillRect(bounds, withOpacity(Qt::white, 0.72));
        cut.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        cut.fillPath(shape, Qt::black);
    }
    painter.drawPixmap(0, 0, material);
    // Outlined on every desktop: where the compositor casts no shadow (a layer surface on sway),
    // the outline alone parts the panel from a window of its colour behind it.
    const double line = visibleLineWidth(0.5, ratio);
    painter.setPen(QPen(withOpacity(resolveColor(NamedColor::primary, palette()), 0.12), line));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedBorder(QRectF(rect()), kCornerRadius, line));
}

void PanelWindow::updateMask() {
    // Without a compositing manager the translucent corners would show black: cut them off.
    if (!wayland_ && !size().isEmpty() && !x11SelectionOwned("_NET_WM_CM_S0"))
        setMask(QRegion(continuousRoundedRect(QRectF(rect()), kCornerRadius).toFillPolygon().toPolygon()));
    else
        clearMask();
}

void PanelWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateMask();
    placeOutside();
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
    if (watched == windowHandle() && event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == layer_shell::kRoom) {
        room_ = windowHandle()->property(layer_shell::kRoom).toInt();
        onRoom(room_);
        placeOutside();
    }
    if (watched == windowHandle() && event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == layer_shell::kActivationToken)
        finishHandOver(windowHandle()->property(layer_shell::kActivationToken).toString());
    if (watched == content_ && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
        onContentSize(contentSize());
    return QWidget::eventFilter(watched, event);
}

} // namespace quaymark
