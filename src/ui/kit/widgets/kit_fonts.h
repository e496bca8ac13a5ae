#pragma once

#include <QFont>

namespace quaymark {

enum class FontDesign { standard, monospaced, rounded };

// The interface font at a size in pixels (one point is one device-independent pixel). Rounded has
// no desktop counterpart and falls back to the standard design; the standard fonts we ship use
// tabular digits already, so monospaced digits need no feature of their own.
QFont kitFont(double pixelSize, QFont::Weight weight = QFont::Normal,
              FontDesign design = FontDesign::standard);

// Pins the monospaced family (the gallery); empty follows the desktop's fixed font again.
void setMonospacedFontFamily(const QString& family);

} // namespace quaymark
