#pragma once

class QMenu;
class QPoint;
class QRect;
class QWidget;

namespace quaymark {

// Opens `menu` at `area` of `widget`: under it, its left edge at the area's, or its right edge at
// the area's where there is no room to the right; above it where there is no room below. Every
// menu opened from a control goes through here, so it opens at that control on every desktop: on
// Wayland, where only the compositor knows where the window is on the screen, the menu's window
// names the area to the app's shell, which has the compositor keep it on the screen, in place of
// Qt's guess.
void popUpAt(QMenu& menu, QWidget& widget, const QRect& area);

// Under a button, as a menu button's own menu opens.
void popUpUnder(QMenu& menu, QWidget& button);

// At a point of `widget`: a context menu at the pointer.
void popUpAtPoint(QMenu& menu, QWidget& widget, const QPoint& point);

} // namespace quaymark
