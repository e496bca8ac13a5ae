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

} // namespace quaymark
