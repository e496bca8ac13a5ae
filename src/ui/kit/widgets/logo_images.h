#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>

#include <string>

namespace quaymark {

// Whether the module holds a logo of that name ("logo-…").
bool hasLogo(const std::string& name);

// The logo drawn as a template in `color`, scaled to fit `size` (aspect kept) and centred, at the given
// device pixel ratio; a null image for an unknown name. Images are cached by name, colour, size and
// ratio.
QImage tintedLogo(const std::string& name, const QColor& color, QSizeF size, double devicePixelRatio);

} // namespace quaymark
