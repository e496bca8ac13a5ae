#include "platform/layer_shell/layer_surface.h"

#include "platform/layer_shell/activation_tokens.h"
#include "platform/layer_shell/close_later.h"
#include "platform/layer_shell/layer_shell_properties.h"
#include "platform/layer_shell/layer_shell_protocol.h"

#include <QDynamicPropertyChangeEvent>
#include <QWindow>

#include <wayland-client.h>

namespace quaymark::layer_shell {

namespace {
constexpr uint32_t kVertical = ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM;
} // namespace

LayerSurface::LayerSurface(zwlr_layer_shell_v1* shell, ActivationTokens* tokens,
                           QtWaylandClient::QWaylandWindow* window, QWindow* shown)
    : QWaylandShellSurface(window), PopupParent(window), tokens_(tokens), shown_(shown) {
    fill_ = shown->property(kFill).toBool();
    anchors_ = shown->property(kAnchors).toUInt();
    margins_ = shown->property(kMargins).value<QMargins>();
    size_ = shown->size();
    // Above the bars. Surfaces of one layer stack in the order they map.
    surface_ = zwlr_layer_shell_v1_get_layer_surface(shell, wlSurface(), nullptr,
                                                     ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "quaymark");
    static const zwlr_layer_surface_v1_listener listener = {&LayerSurface::configure, &LayerSurface::closed};
    zwlr_layer_surface_v1_add_listener(surface_, &listener, this);
    shown->installEventFilter(this);
    if (fill_) {
        zwlr_layer_surface_v1_set_anchor(surface_, kVertical | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                       ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        zwlr_layer_surface_v1_set_size(surface_, 0, 0);
        zwlr_layer_surface_v1_set_exclusive_zone(surface_, -1); // over the bars too
        wl_surface_commit(wlSurface());
        return;
    }
    // Before it shows, the surface spans the height between the bars with no margins: the
    // compositor's first configure says how much room that is.
    zwlr_layer_surface_v1_set_anchor(surface_, anchors_ | kVertical);
    zwlr_layer_surface_v1_set_size(surface_, uint32_t(size_.width()), 0);
    zwlr_layer_surface_v1_set_exclusive_zone(surface_, 0);
    // On demand: the compositor focuses it as it maps and moves the focus on when another window is
    // clicked, which is how a click outside reaches the app. Older versions know only exclusive.
    const bool onDemand = zwlr_layer_surface_v1_get_version(surface_) >=
                          ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_ON_DEMAND_SINCE_VERSION;
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        surface_, onDemand ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_ON_DEMAND
                           : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    wl_surface_commit(wlSurface());
}

void LayerSurface::adoptPopup(xdg_popup* popup) {
    zwlr_layer_surface_v1_get_popup(surface_, popup);
}

bool LayerSurface::eventFilter(QObject* watched, QEvent* event) {
    if (watched == shown_ && event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == kActivationRequest) {
        // The answer goes to the window, which outlives this surface: the app may close it at once.
        tokens_->request(wlSurface(), [shown = shown_](const QString& token) {
            if (shown) shown->setProperty(kActivationToken, token);
        });
    }
    return false;
}

LayerSurface::~LayerSurface() {
    zwlr_layer_surface_v1_destroy(surface_);
}

void LayerSurface::setWindowGeometry(const QRect& rect) {
    if (fill_ || rect.size() == size_) return;
    size_ = rect.size();
    // Goes with the window's next frame. Until the first configure the surface keeps the
    // measuring size.
    if (configured_)
        zwlr_layer_surface_v1_set_size(surface_, uint32_t(size_.width()), uint32_t(size_.height()));
}

void LayerSurface::configure(void* data, zwlr_layer_surface_v1* surface, uint32_t serial, uint32_t width,
                             uint32_t height) {
    auto* self = static_cast<LayerSurface*>(data);
    zwlr_layer_surface_v1_ack_configure(surface, serial);
    if (self->fill_) {
        // As large as the screen, whatever the window asked for.
        const bool first = !self->configured_;
        self->configured_ = true;
        self->resizeFromApplyConfigure(QSize(int(width), int(height)));
        if (first) self->window()->handleExpose(QRect(0, 0, int(width), int(height)));
        return;
    }
    // Later configures only repeat the size the window asked for: the window keeps its own.
    if (self->configured_) return;
    self->configured_ = true;
    // The app may fit the window to the room at once (its size reaches setWindowGeometry).
    if (self->shown_) self->shown_->setProperty(kRoom, int(height));
    zwlr_layer_surface_v1_set_anchor(surface, self->anchors_);
    const QMargins& m = self->margins_;
    zwlr_layer_surface_v1_set_margin(surface, m.top(), m.right(), m.bottom(), m.left());
    zwlr_layer_surface_v1_set_size(surface, uint32_t(self->size_.width()), uint32_t(self->size_.height()));
    self->window()->handleExpose(QRect(QPoint(), self->size_));
}

void LayerSurface::closed(void* data, zwlr_layer_surface_v1*) {
    // The compositor took the surface away (its output went).
    closeLater(static_cast<LayerSurface*>(data)->shown_);
}

} // namespace quaymark::layer_shell
