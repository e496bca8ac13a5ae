#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>
#include <QWindow>

namespace quaymark::test {

// The pointer moves over this point of a shown widget, as the platform tells its window: the window
// hands the move on and tells the widgets it enters and leaves.
inline void pointerOver(QWidget* widget, QPoint at) {
    QWidget* window = widget->window();
    const QPointF inWindow = widget->mapTo(window, at);
    QMouseEvent move(QEvent::MouseMove, inWindow, inWindow, window->mapToGlobal(inWindow), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->windowHandle(), &move);
}
inline void pointerOver(QWidget* widget) {
    pointerOver(widget, widget->rect().center());
}

// The pointer leaves the widget's window.
inline void pointerOut(QWidget* widget) {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget->window()->windowHandle(), &leave);
}

} // namespace quaymark::test
