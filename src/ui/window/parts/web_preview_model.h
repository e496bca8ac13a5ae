#pragma once

#include "discovery/listening_port.h"

#include <cstdint>
#include <string>

namespace quaymark {

class WebPreviews;

// The part of a page image that fills a frame of the given width-to-height ratio: scaled to cover
// the frame, centred across and kept at the top, so the head of the page stays in view.
struct PreviewSourceRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const PreviewSourceRect&) const = default;
};
PreviewSourceRect previewSourceRect(double imageWidth, double imageHeight, double frameRatio = 1.6);

// What a preview of one port number shows; two processes on one port share it.
enum class PreviewArea { image, spinner, symbol, nothing };
struct PreviewState {
    PreviewArea area = PreviewArea::nothing;
    std::string caption;
    bool refreshEnabled = true;
    bool operator==(const PreviewState&) const = default;
};
PreviewState previewState(const WebPreviews& previews, int64_t port, bool showsPlaceholder, Date now);

// The preview card's image while the pointer is over it or not: the dark "Open in Browser" overlay
// only over an image, a slight enlargement unless motion is reduced, and a deeper shadow.
struct PreviewCardLook {
    bool overlay = false;
    double scale = 1;
    double shadowOpacity = 0.06;
    double shadowRadius = 4;
    double shadowOffsetY = 2;
    bool operator==(const PreviewCardLook&) const = default;
};
PreviewCardLook previewCardLook(bool hovering, bool hasPreview, bool reduceMotion);

} // namespace quaymark
