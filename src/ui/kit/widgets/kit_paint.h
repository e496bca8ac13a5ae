#pragma once

#include "discovery/health.h"
#include "ui/kit/kit_geometry.h"

#include <QColor>
#include <QPalette>
#include <QRectF>

#include <string>

class QPainter;

namespace quaymark {

// Paint routines of the small views, so a parent can draw them where a widget box cannot reach.

// The tile's tinted square and its glyph: the logo when the module has it, else the symbol. The logo
// keeps a contrast floor against the square laid over `backdrop`. Returns the name drawn, or empty
// when nothing was (an unknown symbol).
std::string paintIconTile(QPainter& painter, const QRectF& tile, const std::string& symbol,
                          const std::string& logo, const QColor& tint, const QColor& backdrop);

// The colour a tile's logo is drawn in: the tint, lifted off the tile when it is too faint there.
QColor tileLogoInk(const QColor& tint, const QColor& backdrop);

// Text of the ink (maybe translucent) on the opaque backdrop, moved just far enough to reach the
// contrast floor there; opaque.
QColor readableInk(const QColor& ink, const QColor& backdrop, double floor);

// The container badge of a tile whose top-left corner is at the painter's origin; it hangs over the
// tile's bottom-right corner.
void paintContainerBadge(QPainter& painter, double tileSize, const QPalette& palette);

// A health dot filling `dot`, with its border in the window background above 8 points.
void paintDot(QPainter& painter, const QRectF& dot, const QColor& color, const QPalette& palette);

// The pulse ring of a dot filling `dot` (the ring colour at 45 % alpha, scaled and faded by frame).
void paintPulseRing(QPainter& painter, const QRectF& dot, const QColor& dotColor, PulseFrame frame);

// Device pixels per point of what the painter draws on (for images drawn at device resolution).
double paintPixelRatio(const QPainter& painter);

// A tooltip that Qt will never read as markup.
QString plainToolTip(const QString& text);

} // namespace quaymark
