#include "platform/layer_shell/layer_shell_integration.h"

#include "platform/layer_shell/layer_popup.h"
#include "platform/layer_shell/layer_shell_properties.h"
#include "platform/layer_shell/layer_shell_protocol.h"
#include "platform/layer_shell/layer_surface.h"

#include <QGuiApplication>
#include <QRect>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <algorithm>
#include <optional>

#include <wayland-client.h>

namespace quaymark::layer_shell {

namespace {

constexpr uint32_t kProtocolVersion = 4;
constexpr uint32_t kXdgVersion = 2;

// The QWindow behind Qt's platform window: the one whose surface it is.
QWindow* windowOf(QtWaylandClient::QWaylandWindow* window) {
    wl_surface* surface = QtWaylandClient::QWaylandShellIntegration::wlSurfaceForWindow(window);
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!surface || !native) return nullptr;
    for (QWindow* candidate : QGuiApplication::allWindows())
        if (candidate->handle() && native->nativeResourceForWindow("surface", candidate) == surface)
            return candidate;
    return nullptr;
}

void ping(void*, xdg_wm_base* shell, uint32_t serial) {
    xdg_wm_base_pong(shell, serial);
}

bool isPopup(const QWindow* window) {
    return window->type() == Qt::Popup || window->type() == Qt::ToolTip;
}

// The area of its parent a popup was opened from (a control), if the app named one.
std::optional<QRect> anchorOf(const QWindow* window) {
    const QVariant anchor = window->property(kPopupAnchor);
    if (!anchor.canConvert<QRect>()) return std::nullopt;
    return anchor.toRect();
}

// Qt opens a popup of an ordinary window at the point it chose, having kept it on the screen as Qt
// believes the window to be placed; only the compositor knows, and it moves the popup again where
// it would leave the screen (flipping it over that point). So the popup is given the place at its
// control within the window, as the compositor would choose, and the compositor has the last word.
void placeAtArea(QWindow* shown, const QWindow* opener, const QRect& anchor) {
    const QSize size = shown->size();
    QPoint at(anchor.left(), anchor.bottom() + 1);
    if (at.x() + size.width() > opener->width()) at.setX(std::max(0, anchor.right() + 1 - size.width()));
    if (at.y() + size.height() > opener->height() && anchor.top() >= size.height())
        at.setY(anchor.top() - size.height());
    const QRect place(opener->geometry().topLeft() + at, size);
    if (shown->geometry() != place) shown->setGeometry(place);
}

} // namespace

LayerShellIntegration::~LayerShellIntegration() {
    if (display_) display_->removeListener(&LayerShellIntegration::global, this);
    if (shell_) zwlr_layer_shell_v1_destroy(shell_);
    if (popups_) xdg_wm_base_destroy(popups_);
}

bool LayerShellIntegration::initialize(QtWaylandClient::QWaylandDisplay* display) {
    display_ = display;
    display->addRegistryListener(&LayerShellIntegration::global, this); // answers for known globals at once
    if (!shell_ || !popups_) return false;
    xdg_.reset(
        QtWaylandClient::QWaylandShellIntegrationFactory::create(QStringLiteral("xdg-shell"), display));
    if (!xdg_) return false;
    qApp->setProperty(kAvailable, true);
    return true;
}

void LayerShellIntegration::global(void* data, wl_registry* registry, uint32_t id, const QString& interface,
                                   uint32_t version) {
    auto* self = static_cast<LayerShellIntegration*>(data);
    self->tokens_.global(registry, id, interface, version);
    if (!self->shell_ && interface == QLatin1String(zwlr_layer_shell_v1_interface.name))
        self->shell_ = static_cast<zwlr_layer_shell_v1*>(wl_registry_bind(
            registry, id, &zwlr_layer_shell_v1_interface, std::min(version, kProtocolVersion)));
    if (!self->popups_ && interface == QLatin1String(xdg_wm_base_interface.name)) {
        self->popups_ = static_cast<xdg_wm_base*>(
            wl_registry_bind(registry, id, &xdg_wm_base_interface, std::min(version, kXdgVersion)));
        static const xdg_wm_base_listener listener = {&ping};
        xdg_wm_base_add_listener(self->popups_, &listener, nullptr);
    }
}

QtWaylandClient::QWaylandShellSurface*
LayerShellIntegration::createShellSurface(QtWaylandClient::QWaylandWindow* window) {
    QWindow* shown = windowOf(window);
    if (!shown) return xdg_->createShellSurface(window);
    if (shown->property(kEnabled).toBool()) return new LayerSurface(shell_, &tokens_, window, shown);
    if (isPopup(shown)) {
        QtWaylandClient::QWaylandWindow* parentWindow = window->transientParent();
        PopupParent* parent = PopupParent::of(parentWindow);
        QWindow* opener = parentWindow ? windowOf(parentWindow) : nullptr;
        const std::optional<QRect> anchor = anchorOf(shown);
        if (parent && opener)
            return new LayerPopup(popups_, window, shown, parentWindow, parent,
                                  shown->geometry().topLeft() - opener->geometry().topLeft(), opener->size(),
                                  anchor);
        if (opener && anchor) placeAtArea(shown, opener, *anchor);
    }
    return xdg_->createShellSurface(window);
}

void* LayerShellIntegration::nativeResourceForWindow(const QByteArray& resource, QWindow* window) {
    return xdg_->nativeResourceForWindow(resource, window);
}

} // namespace quaymark::layer_shell
