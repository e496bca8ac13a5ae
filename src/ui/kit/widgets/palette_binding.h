#pragma once

#include "ui/kit/color.h"

#include <QPalette>

#include <functional>

class QWidget;

namespace quaymark {

// Colours that follow the look. A view never keeps a colour resolved under the palette it was built
// in: a role of its palette is bound to a view colour and resolved again against the application's
// palette whenever the widget's palette changes (a light/dark switch, a new parent), and whatever
// is drawn from a colour outside paintEvent (an icon, a shadow) is redone at the same moments.

// Keeps `role` of the widget's palette at `color` (times `opacity`); binding a role again replaces
// the earlier colour.
void bindRoleColor(QWidget* widget, QPalette::ColorRole role, Color color, double opacity = 1.0);

// Runs `apply` now and again after every change of the widget's palette, for as long as the widget
// lives.
void onPaletteChange(QWidget* widget, std::function<void()> apply);

} // namespace quaymark
