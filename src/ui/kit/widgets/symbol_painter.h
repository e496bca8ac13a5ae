#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

#include <string>

class QPainter;

namespace quaymark {

// Symbols come from the symbol font embedded in this module, read straight from its resource (never
// registered with the font database, so a system copy of another version cannot shadow it).

// The outline of a symbol, centred in `box`, sized like a glyph of a `pointSize` font; empty for an
// unknown name.
QPainterPath symbolPath(const std::string& name, const QRectF& box, double pointSize);

// Fills the symbol in `color`; returns false (drawing nothing) for an unknown name.
bool drawSymbol(QPainter& painter, const std::string& name, const QRectF& box, double pointSize,
                const QColor& color);

} // namespace quaymark
