/*
 * Declares the object Qt's Wayland client library finds by the factory interface id and asks for
 * its shell integration.
 */
#pragma once

#include "platform/layer_shell/qt_wayland_shell.h"

namespace quaymark::layer_shell {

// Loaded by Qt's Wayland platform when QT_WAYLAND_SHELL_INTEGRATION names "quaymark-layer-shell".
class LayerShellPlugin : public QtWaylandClient::QWaylandShellIntegrationPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.WaylandClient.QWaylandShellIntegrationFactoryInterface.5.3" FILE
                          "layer_shell.json")
  public:
    // Returns null under any Qt but 6.4, so Qt takes its own xdg-shell.
    QtWaylandClient::QWaylandShellIntegration* create(const QString& key,
                                                      const QStringList& arguments) override;
};

} // namespace quaymark::layer_shell
