#pragma once

#include "platform/layer_shell/popup_parent.h"
#include "platform/layer_shell/qt_wayland_shell.h"

#include <QMargins>
#include <QPointer>
#include <QSize>

struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;

namespace quaymark::layer_shell {

class ActivationTokens;

// A window shown as a layer surface on the overlay layer: placed by its anchors and margins, as
// tall and wide as the window, taking the keyboard when the compositor gives it (on demand). Or,
// asked to fill, covering the whole screen and taking no keyboard, as large as the compositor says.
class LayerSurface : public QtWaylandClient::QWaylandShellSurface, public PopupParent {
  public:
    LayerSurface(zwlr_layer_shell_v1* shell, ActivationTokens* tokens,
                 QtWaylandClient::QWaylandWindow* window, QWindow* shown);
    ~LayerSurface() override;

    bool isExposed() const override { return configured_; }
    void setWindowGeometry(const QRect& rect) override;
    // The compositor focuses the surface as it maps; there is nothing to ask for.
    bool requestActivate() override { return true; }
    void setXdgActivationToken(const QString&) override {}
    void adoptPopup(xdg_popup* popup) override;
    // The app's ask for an activation token, a property of the window.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static void configure(void* data, zwlr_layer_surface_v1* surface, uint32_t serial, uint32_t width,
                          uint32_t height);
    static void closed(void* data, zwlr_layer_surface_v1* surface);

    zwlr_layer_surface_v1* surface_;
    ActivationTokens* tokens_;
    QPointer<QWindow> shown_;
    uint32_t anchors_ = 0;
    QMargins margins_;
    QSize size_;
    bool fill_ = false;
    bool configured_ = false;
};

} // namespace quaymark::layer_shell
