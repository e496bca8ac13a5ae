#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace quaymark {

// Whether the pointer is over a widget, worked out from where the pointer is, not from the enter
// and leave events Qt happens to deliver: those miss what moves under a still pointer (a list the
// keys scroll, a button that hides and shows again elsewhere) and what a menu's grab swallowed (a
// row left while its menu was open). The app keeps one place for the pointer, taken from the
// pointer events of its windows; a widget is hovered while it, or a child of it, is what lies
// under that place, in a window of its own that the pointer is in and no menu holds. Each move of
// the pointer, and each widget that moves, resizes, shows or hides in that window, checks again
// (a change under a still pointer once the event loop is back). While a menu is open the widgets
// under it keep what they had; once it closes the pointer's place is read again where the platform
// tells it, else nothing is hovered until the pointer moves. Every row, card and symbol button
// follows hover this way. Main thread only.
class PointerHover : public QObject {
  public:
    // Follows the pointer over `widget`; `changed` runs with each new state. Owned by the widget.
    PointerHover(QWidget* widget, std::function<void(bool)> changed);
    ~PointerHover() override;

    bool isHovered() const { return hovered_; }

  private:
    friend class PointerPlace;
    void set(bool hovered);

    QWidget* widget_;
    std::function<void(bool)> changed_;
    bool hovered_ = false;
};

} // namespace quaymark
