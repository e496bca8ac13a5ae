#pragma once

#include "ui/kit/color.h"

#include <QIcon>

#include <string>

namespace quaymark {

// Icons for a symbol name or a "logo-…" name in one view colour, resolved against the application's
// palette each time the icon is drawn, so an icon follows a light/dark switch. An unknown name gives
// an icon that draws nothing.

// Fills whatever size it is drawn at.
QIcon kitIcon(const std::string& name, Color color);

// A symbol of `pointSize` in a square of at most `side` points, turned by `angle` degrees.
QIcon symbolIcon(const std::string& name, double pointSize, Color color, int side, double angle = 0);

} // namespace quaymark
