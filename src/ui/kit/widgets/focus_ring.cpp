/*
 * Decides when a control of the kit shows its keyboard focus ring, and draws it. An
 * application-wide filter marks each window as clicked or keyboard-driven on every press or
 * non-modifier key, then repaints the window's focus widget and sends it a private event when the
 * look changes. showsFocusRing reads those marks. Self-drawn controls call paintFocusRing from
 * their paint, while ringOver places a hidden RingLayer over an area. That layer follows the
 * control's focus events and the private event, and shows itself only while the ring applies.
 */
#include "ui/kit/widgets/focus_ring.h"

#include "ui/kit/contrast.h"
#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/kit_colors.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace quaymark {

namespace {

// On a window clicked since its last key: the keyboard is not in use there.
constexpr const char* kClicked = "quaymarkClicked";

// Sent to a window's focus widget when its keyboard look comes or goes.
QEvent::Type lookChanged() {
    // Registered on the first call only; every later call returns the same type, so the sender and
    // every RingLayer compare against one value.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// A modifier on its own is not keyboard use, so pressing Shift or Ctrl before a click leaves a
// clicked window's rings hidden.
bool isModifier(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

// Sees each click and key on its way to a widget.
class InputWatch : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        const QEvent::Type type = event->type();
        const bool click = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
        const bool key = type == QEvent::KeyPress && !isModifier(static_cast<QKeyEvent*>(event)->key());
        // An application filter also sees window and plain-object receivers; only widgets are cast
        // and followed.
        if ((click || key) && receiver->isWidgetType())
            follow(static_cast<QWidget*>(receiver)->window(), key);
        // Returning false lets every event go on to its receiver untouched.
        return false;
    }

  private:
    static void follow(QWidget* window, bool keys) {
        const bool clicked = window->property(kClicked).toBool();
        // Nothing to do when both marks already match the input: a second key in a keyboard window
        // finds kClicked false and the attribute set, so no repaint or event follows.
        if (clicked == !keys && window->testAttribute(Qt::WA_KeyboardFocusChange) == keys) return;
        window->setProperty(kClicked, !keys);
        window->setAttribute(Qt::WA_KeyboardFocusChange, keys);
        // Only the focus widget can show a ring, so only it is repainted and told; a RingLayer
        // filtering it hears the event, and the event is sent synchronously, so the stack copy
        // outlives its handling.
        if (QWidget* focus = window->focusWidget()) {
            focus->update();
            QEvent changed(lookChanged());
            QCoreApplication::sendEvent(focus, &changed);
        }
    }
};

class RingLayer : public QWidget {
  public:
    RingLayer(QWidget* control, QWidget* area, double radius)
        : QWidget(area), control_(control), radius_(radius) {
        setObjectName("focusRing");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
        // One object filters both: the control for focus changes, the area for resizes.
        control->installEventFilter(this);
        area->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == control_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut ||
                                    event->type() == lookChanged()))
            follow();
        else if (watched == parent() && event->type() == QEvent::Resize && isVisible())
            setGeometry(parentWidget()->rect());
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        drawFocusRing(painter, QRectF(rect()), radius_,
                      withOpacity(resolveColor(NamedColor::accent, palette()), 0.6));
    }

  private:
    void follow() {
        // control_ reads null once the control is deleted, and the layer then stays hidden.
        const bool shown = control_ && showsFocusRing(*control_);
        if (shown) {
            setGeometry(parentWidget()->rect());
            // Raised above siblings added since, so the ring is drawn over the area's children.
            raise();
        }
        setVisible(shown);
    }

    QPointer<QWidget> control_;
    double radius_;
};

} // namespace

bool showsFocusRing(const QWidget& widget) {
    // A control that a click never focuses got the focus from the keyboard, unless a click came since.
    const QWidget* window = widget.window();
    // For example, a control reachable only by Tab, in a window with neither mark set, shows its
    // ring as soon as it has focus.
    return widget.hasFocus() &&
           (window->testAttribute(Qt::WA_KeyboardFocusChange) ||
            (!(widget.focusPolicy() & Qt::ClickFocus) && !window->property(kClicked).toBool()));
}

void ringsFollowInput(QCoreApplication& app) {
    app.installEventFilter(new InputWatch(&app));
}

QColor focusRingColor(const QPalette& palette, const QColor& fill) {
    // Compositing over white makes a translucent window colour opaque; the fill is then laid over
    // it, giving the colour that is actually under the ring.
    const Rgba behind = compositeOver(toRgba(windowBackgroundColor(palette)), Rgba{255, 255, 255, 255});
    const Rgba under = compositeOver(toRgba(fill), behind);
    const Rgba accent = compositeOver(toRgba(resolveColor(NamedColor::accent, palette)), behind);
    const Rgba ink = compositeOver(toRgba(resolveColor(NamedColor::primary, palette)), behind);
    return toQColor(
        inkApartFromBoth({accent, ink, Rgba{255, 255, 255, 255}, Rgba{0, 0, 0, 255}}, under, behind, 3));
}

void ringOver(QWidget* control, QWidget* area, double radius) {
    new RingLayer(control, area, radius);
}

void drawFocusRing(QPainter& painter, const QRectF& box, double radius, const QColor& color) {
    // Saving and restoring keep the hint and pen from leaking into the caller's later painting.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(continuousRoundedBorder(box, radius, 2), QPen(color, 2));
    painter.restore();
}

void paintFocusRing(QPainter& painter, const QWidget& widget, const QRectF& box, double radius,
                    const QColor& fill) {
    if (!showsFocusRing(widget)) return;
    // The default, invalid fill gives the plain accent at 60% opacity, the same colour RingLayer
    // uses.
    drawFocusRing(painter, box, radius,
                  fill.isValid() ? focusRingColor(widget.palette(), fill)
                                 : withOpacity(resolveColor(NamedColor::accent, widget.palette()), 0.6));
}

} // namespace quaymark
