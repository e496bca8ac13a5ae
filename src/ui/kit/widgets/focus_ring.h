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

} // namespace quaymark
