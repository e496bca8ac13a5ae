#pragma once

namespace quaymark {

// Whether some client owns the X11 selection (a system tray, a compositing manager). False when
// the app does not run on X11.
bool x11SelectionOwned(const char* selection);

} // namespace quaymark
