#pragma once

#include "ui/kit/color.h"

#include <QIcon>
#include <QIconEngine>

#include <optional>
#include <string>

namespace quaymark {

// Icons for a symbol name or a "logo-…" name in one view colour, resolved against the application's
// palette each time the icon is drawn, so an icon follows a light/dark switch. An unknown name gives
// an icon that draws nothing.

// An icon engine that draws itself anew for every pixmap asked of it, at the size asked for, no
// larger than `side` points when it has one; a subclass says how it paints.
class PaintedIconEngine : public QIconEngine {
  public:
    explicit PaintedIconEngine(std::optional<int> side) : side_(side) {}
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;

  protected:
    // A view colour as the application's palette has it now, faded for a disabled control.
    static QColor ink(Color color, QIcon::Mode mode);
    // The square of the side (or less, where `rect` is smaller) centred in `rect`.
    QRectF square(const QRect& rect) const;

    std::optional<int> side_;
};

// Fills whatever size it is drawn at.
QIcon kitIcon(const std::string& name, Color color);

// A symbol of `pointSize` in a square of at most `side` points, turned by `angle` degrees.
QIcon symbolIcon(const std::string& name, double pointSize, Color color, int side, double angle = 0);

} // namespace quaymark
