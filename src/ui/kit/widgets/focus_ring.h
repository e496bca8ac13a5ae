#pragma once

class QColor;
class QPainter;
class QRectF;
class QWidget;

namespace quaymark {

// Whether a control shows that it has the keyboard focus: it has it, and the focus came there by
// the keyboard (Tab) in its window, as every focus ring of the kit does.
bool showsFocusRing(const QWidget& widget);

// The ring: a 2-point line inside the edge of the rounded `box`.
void drawFocusRing(QPainter& painter, const QRectF& box, double radius, const QColor& color);

// The ring of a control of the kit in the accent colour, drawn inside `box` while the control
// shows that it has the focus (showsFocusRing); every drawn control that Tab reaches calls it.
void paintFocusRing(QPainter& painter, const QWidget& widget, const QRectF& box, double radius);

// The same ring along the edge of `area`, over its children, while `control` shows that it has
// the focus: for a control that its own children cover (a list, a picture). A layer of the area
// that shows only then, so the rest of the time the area's repaints cost nothing more.
void ringOver(QWidget* control, QWidget* area, double radius);

} // namespace quaymark
