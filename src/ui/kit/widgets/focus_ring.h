#pragma once

#include <QColor>

class QCoreApplication;
class QPalette;
class QPainter;
class QRectF;
class QWidget;

namespace quaymark {

// Whether a control shows that it has the keyboard focus: it has it, and the keyboard is in use in
// its window (a key was pressed since the last click there), as every focus ring of the kit does.
bool showsFocusRing(const QWidget& widget);

// Makes a click in a window clear its keyboard look (the rings go) until the next key brings it
// back. Installed on the application once, before any window shows.
void ringsFollowInput(QCoreApplication& app);

// The ring's colour over a control filled with `fill` (over the window's colour): the accent, or
// else an ink at least 3:1 against both the fill and the window behind the control.
QColor focusRingColor(const QPalette& palette, const QColor& fill);

// The ring: a 2-point line inside the edge of the rounded `box`.
void drawFocusRing(QPainter& painter, const QRectF& box, double radius, const QColor& color);

// The ring of a control of the kit in the accent colour, drawn inside `box` while the control
// shows that it has the focus (showsFocusRing); every drawn control that Tab reaches calls it. A
// control filled with a colour names it: its ring is then told apart from it (focusRingColor).
void paintFocusRing(QPainter& painter, const QWidget& widget, const QRectF& box, double radius,
                    const QColor& fill = QColor());

// The same ring along the edge of `area`, over its children, while `control` shows that it has
// the focus: for a control that its own children cover (a list, a picture). A layer of the area
// that shows only then, so the rest of the time the area's repaints cost nothing more.
void ringOver(QWidget* control, QWidget* area, double radius);

} // namespace quaymark
