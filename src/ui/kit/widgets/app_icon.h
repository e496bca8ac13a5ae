#pragma once

#include <QIcon>

namespace quaymark {

// The app's own icon: windows, the tray and the desktop entry.
QIcon appIcon();

} // namespace quaymark
