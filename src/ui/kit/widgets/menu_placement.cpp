#include "ui/kit/widgets/menu_placement.h"

#include "platform/layer_shell/layer_shell_properties.h"

#include <QMenu>
#include <QWindow>

namespace quaymark {

void popUpAt(QMenu& menu, QWidget& widget, const QRect& area) {
    QWidget* window = widget.window();
    if (!menu.windowHandle()) menu.winId(); // makes the window, which carries the area
    menu.windowHandle()->setProperty(layer_shell::kPopupAnchor,
                                     QRect(widget.mapTo(window, area.topLeft()), area.size()));
    // Where the window's place on the screen is known, Qt keeps the menu on the screen from here.
    menu.popup(widget.mapToGlobal(area.bottomLeft() + QPoint(0, 1)));
}

void popUpUnder(QMenu& menu, QWidget& button) {
    popUpAt(menu, button, button.rect());
}

void popUpAtPoint(QMenu& menu, QWidget& widget, const QPoint& point) {
    popUpAt(menu, widget, QRect(point, QSize(1, 1)));
}

} // namespace quaymark
