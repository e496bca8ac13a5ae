#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QWindow>

namespace quaymark::layer_shell {

// Closes the window once the event loop is back: the compositor took its surface away, and Qt must
// not drop the surface from inside the compositor's event.
inline void closeLater(QPointer<QWindow> window) {
    if (!window) return;
    QMetaObject::invokeMethod(
        window,
        [window] {
            if (window) window->close();
        },
        Qt::QueuedConnection);
}

} // namespace quaymark::layer_shell
