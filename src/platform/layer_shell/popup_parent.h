#pragma once

#include "platform/layer_shell/qt_wayland_shell.h"

struct xdg_popup;
struct xdg_surface;

namespace quaymark::layer_shell {

// A surface of this plugin that popups (menus, tooltips) open from. Qt's own xdg-shell cannot
// attach a popup to a layer surface, nor to a popup of ours, so such popups are made here too.
// Each one is known by its Qt window while it lives.
class PopupParent {
  public:
    explicit PopupParent(QtWaylandClient::QWaylandWindow* window);
    virtual ~PopupParent();
    PopupParent(const PopupParent&) = delete;
    PopupParent& operator=(const PopupParent&) = delete;

    // The one of Qt's window, if it is ours.
    static PopupParent* of(QtWaylandClient::QWaylandWindow* window);

    // The xdg surface a popup names as its parent; none for a layer surface.
    virtual xdg_surface* xdgParent() const { return nullptr; }
    // Takes a popup made without an xdg parent, before the popup's first commit.
    virtual void adoptPopup(xdg_popup*) {}

  private:
    QtWaylandClient::QWaylandWindow* window_;
};

} // namespace quaymark::layer_shell
