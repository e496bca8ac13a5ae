#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quaymark {

// The bytes of a PNG image.
using PngImage = std::vector<uint8_t>;

// Renders a local web page off screen and hands back a PNG of it, 640 pixels wide. Blocking:
// call it off the main thread. Captures from several threads are served one after another.
class PageCapturer {
  public:
    virtual ~PageCapturer() = default;
    // The image, or nothing when the page did not load, took too long or could not be drawn.
    virtual std::optional<PngImage> capture(const std::string& url) = 0;
    // The app is quitting: whatever a capture waits on ends now, and no capture starts after.
    // Returns at once; the main thread calls it before any worker is waited for.
    virtual void abandon() {}
};

} // namespace quaymark
