#include "ui/kit/widgets/menu_placement.h"

#include "platform/layer_shell/layer_shell_properties.h"

#include <QCoreApplication>
#include <QMenu>
#include <QWindow>

namespace quaymark {

void popUpAt(QMenu& menu, QWidget& widget, const QRect& area) {
    QWidget* window = widget.window();
    if (!menu.windowHandle()) {
        // Makes the window, which carries the area. Left to itself, winId() would also give every
        // widget beside the menu (the control's row, and up from there the whole window) a native
        // window of its own, which then takes the pointer's crossings as windows of their own.
        const bool siblings = QCoreApplication::testAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, true);
        menu.winId();
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, siblings);
    }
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
