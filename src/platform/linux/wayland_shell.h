#pragma once

namespace quaymark {

// Before the app's QApplication: asks Qt's Wayland platform for the app's shell plugin, which shows
// the panel as a layer surface where the compositor offers them and leaves every other window (and
// compositors without them) to Qt's xdg-shell. A choice of the user's own stands, with xdg-shell
// after it for when none of it loads.
void preferLayerShell();

// After it: off Wayland the choice is dropped at once, so the programs the app starts (a Qt 5 one
// would find no shell at all) make their own.
void forgetShellChoice();

} // namespace quaymark
