/*
 * Computes the pure, display-free decisions behind a web preview. previewSourceRect picks which
 * part of the image to show. previewState picks what the preview area shows, its caption and
 * whether refresh is allowed. previewCardLook picks the card's hover look.
 */
#include "ui/window/parts/web_preview_model.h"

#include "store/web_previews.h"
#include "ui/kit/calendar_days.h"

#include <algorithm>

namespace quaymark {

PreviewSourceRect previewSourceRect(double imageWidth, double imageHeight, double frameRatio) {
    // A non-positive size or ratio gives an empty rect rather than dividing by zero.
    if (imageWidth <= 0 || imageHeight <= 0 || frameRatio <= 0) return {};
    // The largest frame-shaped part of the image.
    const double width = std::min(imageWidth, imageHeight * frameRatio);
    const double height = width / frameRatio;
    // For example, a 2000 × 1000 image gives width 1600, height 1000 and x 200. A 1280 × 2000
    // image keeps its full width at a height of 800 from the top.
    return {(imageWidth - width) / 2, 0, width, height};
}

PreviewState previewState(const WebPreviews& previews, int64_t port, bool showsPlaceholder, Date now) {
    const bool capturing = previews.capturing.get() == port;
    PreviewState state;
    // Refresh is turned off while this port's capture runs.
    state.refreshEnabled = !capturing;
    const auto& table = previews.previews.get();
    if (auto found = table.find(port); found != table.end()) {
        state.area = PreviewArea::image;
        state.caption = "Captured " + relativeDateText(found->second.capturedAt, now);
        return state;
    }
    // Without a placeholder, the area stays nothing but the caption is still set.
    if (showsPlaceholder) state.area = capturing ? PreviewArea::spinner : PreviewArea::symbol;
    state.caption = capturing ? "Capturing preview…" : "Preview appears once the page responds";
    return state;
}

PreviewCardLook previewCardLook(bool hovering, bool hasPreview, bool reduceMotion) {
    // Not hovering gives the defaults: no overlay, scale 1 and a light shadow.
    if (!hovering) return {};
    return {hasPreview, reduceMotion ? 1 : 1.01, 0.18, 12, 6};
}

} // namespace quaymark
