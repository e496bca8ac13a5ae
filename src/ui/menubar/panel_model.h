#pragma once

#include "async/executor.h"
#include "ui/kit/timed_state.h"

#include <chrono>
#include <functional>
#include <optional>

namespace quaymark {

class PortStore;

// A rectangle in screen coordinates, y growing downwards (Qt's convention).
struct PanelRect {
    double x = 0, y = 0, width = 0, height = 0;
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }
    bool operator==(const PanelRect&) const = default;
};

struct PanelSize {
    double width = 0, height = 0;
    bool operator==(const PanelSize&) const = default;
};

// Where the panel opens from: the tray icon's rectangle when the tray tells it, else the pointer
// at the click (an empty rectangle), else the top-right corner of the pointer's screen; and the
// available area of that screen.
struct PanelAnchor {
    PanelRect icon;
    PanelRect area;
};

// How far the panel keeps from the sides of its screen's area, and from the bar that holds the icon.
inline constexpr double kPanelSideMargin = 8;
inline constexpr double kPanelIconGap = 6;

// The panel's frame for an anchor: centred under the icon, 8 points inside the area's left and
// right edges (the right one wins when the panel is wider than the area), 6 points away from the
// icon on the side of the screen edge the icon is nearest to, and never over the bar that holds
// the icon: at least 6 points inside the available area. A tray at the bottom of the screen opens
// the panel upwards.
struct PanelPlacement {
    PanelRect frame;
    bool growsDown = true;
    double anchorEdge = 0; // the edge that stays put: the top when growing down, else the bottom
    // The most height the panel has from its fixed edge to 8 points inside the area's far edge;
    // unbounded without a screen.
    double maxHeight = 0;
};
PanelPlacement placePanel(const PanelAnchor& anchor, PanelSize size);

// The status item's panel: opening, closing with its fade, the toggle guard, the size it follows,
// and the store's open flag. The window itself lives in the UI; it does what the hooks ask.
class PanelModel {
  public:
    static constexpr auto kFadeIn = std::chrono::milliseconds(120);
    static constexpr auto kFadeOut = std::chrono::milliseconds(100);
    // How long the app may stay inactive before an open panel closes, where no click outside
    // reaches it (Wayland).
    static constexpr auto kInactiveClose = std::chrono::milliseconds(300);

    struct Hooks {
        // Moves and sizes the window; on Wayland only the size is honoured.
        std::function<void(PanelRect)> setFrame = [](PanelRect) {};
        // Shows the window at opacity 0, raises and focuses it.
        std::function<void()> orderFront = [] {};
        // Animates the opacity to the target over the duration.
        std::function<void(double target, Executor::Duration duration)> fade = [](double,
                                                                                  Executor::Duration) {};
        std::function<void()> orderOut = [] {};
    };

    PanelModel(Executor& executor, PortStore& store, Hooks hooks);
    PanelModel(const PanelModel&) = delete;
    PanelModel& operator=(const PanelModel&) = delete;

    // A click on the icon, the hot key or the command line.
    void togglePanel(const PanelAnchor& anchor);
    // The tray icon was activated: false when this comes within the toggle guard's time of the
    // activation before having been handled (a tray telling the same click twice, which the app
    // takes in turn after the first), which then stands for both.
    bool takeIconActivation();
    // The activation taken has been handled; the same click's second one may come from now on.
    void iconActivationHandled();
    void open(const PanelAnchor& anchor);
    // Esc, a click outside, or the app losing focus.
    void close();
    // The window was hidden by the window system (a popup closed by a click outside it).
    void windowHidden();
    // The content's new size; the fixed edge stays where it is.
    void resize(PanelSize size);
    // The app gained or lost the focus.
    void applicationActive(bool active);

    bool isVisible() const { return visible_; }
    bool isClosing() const { return isClosing_; }
    PanelSize contentSize() const { return contentSize_; }
    PanelRect frame() const { return frame_; }
    double opacity() const { return opacity_; }

  private:
    void setFrame(PanelRect frame);

    PortStore& store_;
    Hooks hooks_;
    PanelSize contentSize_{400, 300};
    std::optional<double> anchorEdge_;
    std::optional<PanelRect> area_; // the screen area the panel was placed in
    bool growsDown_ = true;
    bool isClosing_ = false;
    bool visible_ = false;
    double opacity_ = 0;
    PanelRect frame_;
    TimedState fadeOut_;
    TimedState inactive_;
    // Runs from the start of a close; a toggle while it runs counts as the same click.
    TimedState closeGuard_;
    // Runs from each activation of the icon.
    TimedState iconClick_;
};

} // namespace quaymark
