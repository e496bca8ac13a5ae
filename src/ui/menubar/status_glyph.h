#pragma once

#include "ui/menubar/status_icon_model.h"

#include <QColor>
#include <QIcon>

class QPainter;

namespace quaymark {

// The status icon's glyph, a small window with a title bar and two text lines, in points, drawn
// in colour. Its shapes are given with y growing upwards and flipped here for Qt.
void drawStatusGlyph(QPainter& painter, const QColor& colour, double imageHeight);

// The normal or the alert icon for the model, at scale 1 and 2.
QIcon statusIcon(const StatusIconModel& model, const QColor& glyphColour);

} // namespace quaymark
