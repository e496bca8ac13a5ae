#include "ui/menubar/panel_model.h"

#include "store/port_store.h"

#include <algorithm>
#include <limits>

namespace quaymark {

PanelPlacement placePanel(const PanelAnchor& anchor, PanelSize size) {
    const PanelRect& area = anchor.area;
    const PanelRect& icon = anchor.icon;
    PanelPlacement placement;
    const double w = size.width, h = size.height;
    const double x = std::min(area.maxX() - w - kPanelSideMargin,
                              std::max(icon.midX() - w / 2, area.x + kPanelSideMargin));
    placement.growsDown = icon.midY() - area.y <= area.maxY() - icon.midY();
    // The bar that holds the icon reserves its strip of the screen: the gap is kept from the
    // bar's edge, which lies past the icon (or the click on it).
    if (placement.growsDown) {
        placement.anchorEdge = std::max(icon.maxY(), area.y) + kPanelIconGap;
        placement.frame = {x, placement.anchorEdge, w, h};
        placement.maxHeight = area.maxY() - kPanelSideMargin - placement.anchorEdge;
    } else {
        placement.anchorEdge = std::min(icon.y, area.maxY()) - kPanelIconGap;
        placement.frame = {x, placement.anchorEdge - h, w, h};
        placement.maxHeight = placement.anchorEdge - area.y - kPanelSideMargin;
    }
    if (area.width <= 0 || area.height <= 0) placement.maxHeight = std::numeric_limits<double>::infinity();
    placement.maxHeight = std::max(0.0, placement.maxHeight);
    return placement;
}

PanelModel::PanelModel(Executor& executor, PortStore& store, Hooks hooks)
    : store_(store), hooks_(std::move(hooks)), fadeOut_(executor, kFadeOut),
      inactive_(executor, kInactiveClose),
      // Strictly longer: a toggle at the guard's very end is still the closing click's.
      closeGuard_(executor, timing::kToggleGuard + Executor::Duration(1)),
      iconClick_(executor, timing::kToggleGuard) {}

bool PanelModel::takeIconActivation() {
    return !iconClick_.isRunning();
}

void PanelModel::iconActivationHandled() {
    iconClick_.cancel();
    iconClick_.start();
}

void PanelModel::togglePanel(const PanelAnchor& anchor) {
    if (visible_ && !isClosing_) {
        close();
        return;
    }
    // A press right after a close began (the click that made the panel lose focus, then the
    // same click's toggle) must not open it again.
    if (!closeGuard_.isRunning()) open(anchor);
}

void PanelModel::open(const PanelAnchor& anchor) {
    inactive_.cancel();
    auto placement = placePanel(anchor, contentSize_);
    anchorEdge_ = placement.anchorEdge;
    area_ = anchor.area;
    growsDown_ = placement.growsDown;
    setFrame(placement.frame);
    isClosing_ = false;
    visible_ = true;
    opacity_ = 0;
    hooks_.orderFront();
    opacity_ = 1;
    hooks_.fade(1, kFadeIn);
    store_.isMenuOpen = true;
    store_.downWatchedPorts = std::set<int64_t>{};
}

void PanelModel::close() {
    if (!visible_ || isClosing_) return;
    inactive_.cancel();
    isClosing_ = true;
    opacity_ = 0;
    hooks_.fade(0, kFadeOut);
    fadeOut_.start([this] {
        if (!isClosing_) return;
        isClosing_ = false;
        visible_ = false;
        hooks_.orderOut();
    });
    store_.isMenuOpen = false;
    closeGuard_.cancel();
    closeGuard_.start();
}

void PanelModel::windowHidden() {
    close();
}

void PanelModel::resize(PanelSize size) {
    if (size.width <= 0 || size.height <= 0 || size == contentSize_) return;
    contentSize_ = size;
    double edge;
    if (anchorEdge_)
        edge = *anchorEdge_;
    else
        edge = growsDown_ ? frame_.y : frame_.maxY();
    // The left edge stays, unless a wider panel would then reach past the screen's edge (the
    // content may report its full width only once it is shown).
    double x = frame_.x;
    if (area_)
        x = std::max(area_->x + kPanelSideMargin, std::min(x, area_->maxX() - size.width - kPanelSideMargin));
    if (growsDown_)
        setFrame({x, edge, size.width, size.height});
    else
        setFrame({x, edge - size.height, size.width, size.height});
}

void PanelModel::applicationActive(bool active) {
    if (active) {
        inactive_.cancel();
        return;
    }
    if (!visible_ || isClosing_ || inactive_.isRunning()) return;
    inactive_.start([this] { close(); });
}

void PanelModel::setFrame(PanelRect frame) {
    frame_ = frame;
    hooks_.setFrame(frame);
}

} // namespace quaymark
