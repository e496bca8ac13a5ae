#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

namespace quaymark::test {

// The pointer as a user moves it. On an X server it is the server's own, moved through XTest, so
// Qt gets the events the desktop sends (crossings included, in their order); offscreen it is Qt's
// test pointer. Each step returns once Qt has taken in what it caused.
class Pointer {
  public:
    // Whether the pointer is the X server's.
    static bool real();
    // Moves it over this point of the widget (the widget's own coordinates).
    void moveTo(QWidget* widget, QPoint at);
    void moveTo(QWidget* widget) { moveTo(widget, widget->rect().center()); }
    // Presses and releases a button where the pointer is.
    void click(Qt::MouseButton button = Qt::LeftButton);
    // Where it is on the screen.
    QPoint global() const;

  private:
    QPointer<QWidget> window_; // where it is, offscreen
    QPoint at_;                // there, in the window's coordinates
};

// Lets the event loop run for a while, as time passes for a user looking at the screen.
void idle(int milliseconds);

} // namespace quaymark::test
