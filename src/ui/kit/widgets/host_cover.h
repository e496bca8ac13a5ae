#pragma once

#include <QWidget>

namespace quaymark {

// Makes `layer` a transparent, click-through child laid over the whole of `host`, which it then
// watches (through its own event filter) to follow the host's size.
inline void coverHost(QWidget* layer, QWidget* host) {
    layer->setAttribute(Qt::WA_TransparentForMouseEvents);
    layer->setAttribute(Qt::WA_NoSystemBackground);
    layer->setFocusPolicy(Qt::NoFocus);
    layer->setGeometry(host->rect());
    host->installEventFilter(layer);
}

} // namespace quaymark
