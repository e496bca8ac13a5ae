#pragma once

#include <QFont>

namespace quaymark {

// monospacedDigits: the standard design with digits of one width, for numbers that change in place.
enum class FontDesign { standard, monospaced, rounded, monospacedDigits };

// The interface font at a size in pixels (one point is one device-independent pixel). Rounded has
// no desktop counterpart and falls back to the standard design. Monospaced digits ask the font
// for its tabular figures where Qt can (6.6 on); before that the font's own digits are used, which
// DejaVu Sans, the usual fallback, draws tabular already.
QFont kitFont(double pixelSize, QFont::Weight weight = QFont::Normal,
              FontDesign design = FontDesign::standard);

// Pins the monospaced family (the gallery); empty follows the desktop's fixed font again.
void setMonospacedFontFamily(const QString& family);

} // namespace quaymark
