#pragma once

#include "platform/layer_shell/activation_tokens.h"
#include "platform/layer_shell/qt_wayland_shell.h"

#include <memory>

struct xdg_wm_base;
struct zwlr_layer_shell_v1;

namespace quaymark::layer_shell {

// The app's Wayland shell: windows that ask for it become layer surfaces, and the menus and
// tooltips opened from them popups of theirs; every other window is left to Qt's own xdg-shell
// integration. Refuses to start where the compositor has no layer
// shell, so Qt then takes xdg-shell alone.
class LayerShellIntegration : public QtWaylandClient::QWaylandShellIntegration {
  public:
    LayerShellIntegration() = default;
    ~LayerShellIntegration() override;

    bool initialize(QtWaylandClient::QWaylandDisplay* display) override;
    QtWaylandClient::QWaylandShellSurface*
    createShellSurface(QtWaylandClient::QWaylandWindow* window) override;
    void* nativeResourceForWindow(const QByteArray& resource, QWindow* window) override;

  private:
    static void global(void* data, wl_registry* registry, uint32_t id, const QString& interface,
                       uint32_t version);

    QtWaylandClient::QWaylandDisplay* display_ = nullptr;
    std::unique_ptr<QtWaylandClient::QWaylandShellIntegration> xdg_;
    zwlr_layer_shell_v1* shell_ = nullptr;
    xdg_wm_base* popups_ = nullptr; // a binding of our own, for the layer surfaces' popups
    ActivationTokens tokens_;
};

} // namespace quaymark::layer_shell
