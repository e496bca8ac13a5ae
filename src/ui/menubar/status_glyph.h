#pragma once

#include "ui/kit/named_colors.h"
#include "ui/menubar/status_icon_model.h"

#include <QColor>
#include <QIcon>
#include <QPainterPath>

class QPainter;

namespace quaymark {

// The status icon's glyph, a small window with a title bar and two text lines, in points, as one
// filled shape. Its shapes are given with y growing upwards and flipped here for Qt.
QPainterPath statusGlyphPath(double imageHeight);

// The glyph filled in one colour.
void drawStatusGlyph(QPainter& painter, const QColor& colour, double imageHeight);

// What the icon is drawn in on a bar of a look: the glyph in the bar's text colour, edged by a thin
// outline in the other one, so it stays visible on a bar whose look was guessed wrong; the alert dot
// in the bar's red.
struct StatusIconInks {
    QColor glyph, outline, dot;
};
StatusIconInks statusIconInks(Look bar);

// The whole icon for the model at its size in points, for a bar of that look.
void drawStatusIcon(QPainter& painter, const StatusIconModel& model, Look bar);

// The normal or the alert icon for a bar of that look, drawn at whatever size the tray asks for.
// With a theme name the tray is told that name too, and one that recolours symbolic icons draws the
// installed symbolic icon in its own colours instead.
QIcon statusIcon(const StatusIconModel& model, Look bar, const QString& themeName = QString());

} // namespace quaymark
