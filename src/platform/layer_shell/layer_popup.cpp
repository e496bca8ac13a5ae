#include "platform/layer_shell/layer_popup.h"

#include "platform/layer_shell/close_later.h"
#include "platform/layer_shell/layer_shell_protocol.h"

#include <QWindow>

#include <algorithm>

#include <wayland-client.h>

namespace quaymark::layer_shell {

namespace {

// Under the area of the parent it was opened from (a control), its left edge at the area's; where
// the screen has no room the compositor flips it to end at the area's right edge, or to open above.
void aimAtArea(xdg_positioner* positioner, const QRect& anchor, QSize parentSize) {
    const QRect area = anchor.intersected(QRect(QPoint(), parentSize.expandedTo(QSize(1, 1))));
    xdg_positioner_set_anchor_rect(positioner, area.x(), area.y(), std::max(area.width(), 1),
                                   std::max(area.height(), 1));
    xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_BOTTOM_LEFT);
    xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
}

// At the offset from its parent that Qt gave it (a tooltip, a submenu).
void aimAtOffset(xdg_positioner* positioner, QPoint offset, QSize size, QSize parentSize, bool nested) {
    // The point the popup opens at, kept on its parent as the protocol asks.
    const QPoint at(std::clamp(offset.x(), 0, std::max(parentSize.width() - 1, 0)),
                    std::clamp(offset.y(), 0, std::max(parentSize.height() - 1, 0)));
    // A popup of a popup is a submenu, meant to sit beside its menu; Qt may have pushed it back
    // over the menu to keep it on the screen it knows. Which side it leans to says which it wanted.
    const bool besideRight =
        offset.x() >= parentSize.width() || (nested && 2 * offset.x() + size.width() >= parentSize.width());
    const bool besideLeft = !besideRight && (nested || offset.x() + size.width() <= 0);
    if (besideRight || besideLeft) {
        // Anchored to the menu's whole width, so that where the screen has no room on one side
        // the compositor flips it to the other, not over the menu.
        xdg_positioner_set_anchor_rect(positioner, 0, at.y(), std::max(parentSize.width(), 1), 1);
        xdg_positioner_set_anchor(positioner, besideRight ? XDG_POSITIONER_ANCHOR_TOP_RIGHT
                                                          : XDG_POSITIONER_ANCHOR_TOP_LEFT);
        xdg_positioner_set_gravity(positioner, besideRight ? XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT
                                                           : XDG_POSITIONER_GRAVITY_BOTTOM_LEFT);
    } else {
        xdg_positioner_set_anchor_rect(positioner, at.x(), at.y(), 1, 1);
        xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_TOP_LEFT);
        xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
    }
}

} // namespace

LayerPopup::LayerPopup(xdg_wm_base* shell, QtWaylandClient::QWaylandWindow* window, QWindow* shown,
                       QtWaylandClient::QWaylandWindow* parentWindow, PopupParent* parent, QPoint offset,
                       QSize parentSize, std::optional<QRect> anchor)
    : QWaylandShellSurface(window), PopupParent(window), shown_(shown), parentWindow_(parentWindow) {
    surface_ = xdg_wm_base_get_xdg_surface(shell, wlSurface());
    static const xdg_surface_listener surfaceListener = {&LayerPopup::configure};
    xdg_surface_add_listener(surface_, &surfaceListener, this);

    xdg_positioner* positioner = xdg_wm_base_create_positioner(shell);
    const QSize size = shown->size().expandedTo(QSize(1, 1));
    xdg_positioner_set_size(positioner, size.width(), size.height());
    if (anchor)
        aimAtArea(positioner, *anchor, parentSize);
    else
        aimAtOffset(positioner, offset, size, parentSize, parent->xdgParent() != nullptr);
    xdg_positioner_set_constraint_adjustment(positioner, XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X |
                                                             XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y |
                                                             XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_X |
                                                             XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y);
    popup_ = xdg_surface_get_popup(surface_, parent->xdgParent(), positioner);
    xdg_positioner_destroy(positioner);
    static const xdg_popup_listener popupListener = {&LayerPopup::placed, &LayerPopup::done,
                                                     &LayerPopup::repositioned};
    xdg_popup_add_listener(popup_, &popupListener, this);
    parent->adoptPopup(popup_);
    // The parent's window closes this one before its own surface goes.
    parentWindow_->addChildPopup(window);
}

LayerPopup::~LayerPopup() {
    parentWindow_->removeChildPopup(window());
    xdg_popup_destroy(popup_);
    xdg_surface_destroy(surface_);
}

void LayerPopup::configure(void* data, xdg_surface* surface, uint32_t serial) {
    auto* self = static_cast<LayerPopup*>(data);
    xdg_surface_ack_configure(surface, serial);
    if (self->configured_ || !self->shown_) return;
    self->configured_ = true;
    self->window()->handleExpose(QRect(QPoint(), self->shown_->size()));
}

void LayerPopup::placed(void*, xdg_popup*, int32_t, int32_t, int32_t, int32_t) {
    // The popup keeps the size it asked for; where the compositor moved it changes nothing inside.
}

void LayerPopup::done(void* data, xdg_popup*) {
    // The compositor dismissed the popup (its parent went).
    closeLater(static_cast<LayerPopup*>(data)->shown_);
}

void LayerPopup::repositioned(void*, xdg_popup*, uint32_t) {}

} // namespace quaymark::layer_shell
