#pragma once

// How a window asks the app's Wayland shell plugin to become a layer surface (the wlr layer-shell
// protocol) instead of an ordinary window: dynamic properties of its QWindow, read each time the
// window is shown. Without the plugin, or where the compositor lacks the protocol, they are ignored.
namespace quaymark::layer_shell {

// The app names the plugin to Qt through this variable, with Qt's own shell after it.
inline constexpr char kShellVariable[] = "QT_WAYLAND_SHELL_INTEGRATION";
inline constexpr char kShellChoice[] = "quaymark-layer-shell;xdg-shell";

// On the application object: true once the plugin serves layer surfaces.
inline constexpr char kAvailable[] = "quaymarkLayerShell";

// On a window: true makes it a layer surface on the overlay layer.
inline constexpr char kEnabled[] = "quaymarkLayerSurface";
// The edges it is anchored to, a combination of the Edge values below.
inline constexpr char kAnchors[] = "quaymarkLayerAnchors";
// Its distance from the anchored edges (a QMargins), kept inside the bars' reserved strips.
inline constexpr char kMargins[] = "quaymarkLayerMargins";
// On a window: true makes it cover the whole screen, the bars too, taking no keyboard; it is as
// large as the compositor says (the anchors and margins are not used).
inline constexpr char kFill[] = "quaymarkLayerFill";
// Set by the plugin as the window maps: the height between the bars' reserved strips (an int).
inline constexpr char kRoom[] = "quaymarkLayerRoom";

// On a layer surface's window: set (to any new value) by the app to ask for an activation token
// from the surface, for a window the user opened from it.
inline constexpr char kActivationRequest[] = "quaymarkActivationRequest";
// Set by the plugin in answer (a QString): the token, or empty where none could be had.
inline constexpr char kActivationToken[] = "quaymarkActivationToken";

// On a popup's window (a menu): the rectangle of the window it opens from (a QRect, in that
// window's coordinates) that it opens at: under it, its left edge at the rectangle's, or its right
// edge where the window has no room for it. The compositor alone knows where the window is on the
// screen, so it, not Qt's guess, moves the popup back onto the screen where it would leave it.
inline constexpr char kPopupAnchor[] = "quaymarkPopupAnchor";

enum Edge { top = 1, bottom = 2, left = 4, right = 8 };

} // namespace quaymark::layer_shell
