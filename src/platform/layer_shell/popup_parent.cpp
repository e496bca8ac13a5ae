#include "platform/layer_shell/popup_parent.h"

#include <QHash>

namespace quaymark::layer_shell {

namespace {
// Only touched on the GUI thread, where Qt makes and drops shell surfaces.
QHash<QtWaylandClient::QWaylandWindow*, PopupParent*>& parents() {
    static QHash<QtWaylandClient::QWaylandWindow*, PopupParent*> known;
    return known;
}
} // namespace

PopupParent::PopupParent(QtWaylandClient::QWaylandWindow* window) : window_(window) {
    parents().insert(window_, this);
}

PopupParent::~PopupParent() {
    if (parents().value(window_) == this) parents().remove(window_);
}

PopupParent* PopupParent::of(QtWaylandClient::QWaylandWindow* window) {
    return window ? parents().value(window) : nullptr;
}

} // namespace quaymark::layer_shell
