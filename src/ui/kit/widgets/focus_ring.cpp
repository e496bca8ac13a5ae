#include "ui/kit/widgets/focus_ring.h"

#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/kit_colors.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace quaymark {

bool showsFocusRing(const QWidget& widget) {
    // A control that a click never focuses got the focus from the keyboard.
    return widget.hasFocus() && (widget.window()->testAttribute(Qt::WA_KeyboardFocusChange) ||
                                 !(widget.focusPolicy() & Qt::ClickFocus));
}

namespace {

class RingLayer : public QWidget {
  public:
    RingLayer(QWidget* control, QWidget* area, double radius)
        : QWidget(area), control_(control), radius_(radius) {
        setObjectName("focusRing");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
        control->installEventFilter(this);
        area->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            if (watched == control_) follow();
            break;
        case QEvent::Resize:
            if (watched == parent() && isVisible()) setGeometry(parentWidget()->rect());
            break;
        default:
            break;
        }
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        drawFocusRing(painter, QRectF(rect()), radius_,
                      withOpacity(resolveColor(NamedColor::accent, palette()), 0.6));
    }

  private:
    void follow() {
        const bool shown = control_ && showsFocusRing(*control_);
        if (shown) {
            setGeometry(parentWidget()->rect());
            raise();
        }
        setVisible(shown);
    }

    QPointer<QWidget> control_;
    double radius_;
};

} // namespace

void ringOver(QWidget* control, QWidget* area, double radius) {
    new RingLayer(control, area, radius);
}

void drawFocusRing(QPainter& painter, const QRectF& box, double radius, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(continuousRoundedBorder(box, radius, 2), QPen(color, 2));
    painter.restore();
}

void paintFocusRing(QPainter& painter, const QWidget& widget, const QRectF& box, double radius) {
    if (!showsFocusRing(widget)) return;
    drawFocusRing(painter, box, radius, withOpacity(resolveColor(NamedColor::accent, widget.palette()), 0.6));
}

} // namespace quaymark
