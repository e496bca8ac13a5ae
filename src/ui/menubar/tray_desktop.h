#pragma once

#include "ui/menubar/tray_bar_look.h"

#include <string>

namespace quaymark {

// The desktop's own word on its tray's bar, read now: the session's desktop names, the portal's
// colour scheme and, on KDE only, Plasma's style and colour scheme files.
TrayDesktop readTrayDesktop();

// Whether a tray looking the name up finds our symbolic icon of that name: installed under hicolor in
// one of the data folders (a build run from its own folder has none).
bool symbolicIconInstalled(const std::string& name);

} // namespace quaymark
