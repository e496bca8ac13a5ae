#pragma once

#include "platform/layer_shell/popup_parent.h"
#include "platform/layer_shell/qt_wayland_shell.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <optional>

struct xdg_wm_base;

namespace quaymark::layer_shell {

// A menu or tooltip opened from a layer surface, or from another such popup: an xdg popup whose
// parent is given through the layer shell (or is the popup it opens from), placed at its offset
// from the parent, or at the area of the parent it was opened from (`anchor`, a control), and
// moved back onto the screen by the compositor where it would leave it. It takes no grab: Qt
// already routes the app's keys and clicks to its open popup.
class LayerPopup : public QtWaylandClient::QWaylandShellSurface, public PopupParent {
  public:
    LayerPopup(xdg_wm_base* shell, QtWaylandClient::QWaylandWindow* window, QWindow* shown,
               QtWaylandClient::QWaylandWindow* parentWindow, PopupParent* parent, QPoint offset,
               QSize parentSize, std::optional<QRect> anchor);
    ~LayerPopup() override;

    bool isExposed() const override { return configured_; }
    xdg_surface* xdgParent() const override { return surface_; }

  private:
    static void configure(void* data, xdg_surface* surface, uint32_t serial);
    static void placed(void* data, xdg_popup* popup, int32_t x, int32_t y, int32_t width, int32_t height);
    static void done(void* data, xdg_popup* popup);
    static void repositioned(void* data, xdg_popup* popup, uint32_t token);

    xdg_surface* surface_;
    xdg_popup* popup_;
    QPointer<QWindow> shown_;
    QtWaylandClient::QWaylandWindow* parentWindow_;
    bool configured_ = false;
};

} // namespace quaymark::layer_shell
