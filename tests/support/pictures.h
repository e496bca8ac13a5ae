#pragma once

#include "ui/kit/contrast.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cstdlib>

namespace quaymark::test {

// How far apart two pictures of the same size are at their most different pixel, in steps of one
// colour channel.
inline int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return a.size() == b.size() ? largest : 255;
}

// A grown picture drawn in parts rounds its smoothed edges a little differently than drawn whole.
constexpr int kSmoothing = 3;

// How far a control's boundary stands out from `fill` in a picture of `root` (drawn at `scale`):
// the strongest contrast in a check box's square or along a framed field's leading edge; 0 for
// another kind of widget.
inline double boundaryContrast(const QImage& picture, const QWidget& control, const QWidget& root,
                               const QColor& fill, int scale = 1) {
    QRect area;
    if (const auto* box = qobject_cast<const QCheckBox*>(&control)) {
        QStyleOptionButton option;
        option.initFrom(box);
        area = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    } else if (const auto* field = qobject_cast<const QLineEdit*>(&control); field && field->hasFrame()) {
        area = QRect(0, control.height() / 2 - 2, 2, 4);
    } else {
        return 0;
    }
    area.translate(control.mapTo(&root, QPoint(0, 0)));
    const auto opaque = [](const QColor& c) {
        return Rgba{uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()), 255};
    };
    double best = 1;
    for (int y = area.top() * scale; y < (area.bottom() + 1) * scale; ++y)
        for (int x = area.left() * scale; x < (area.right() + 1) * scale; ++x)
            if (picture.valid(x, y))
                best = std::max(best, contrastRatio(opaque(picture.pixelColor(x, y)), opaque(fill)));
    return best;
}

// Boundaries of controls stand out this much at the least.
constexpr double kBoundaryContrast = 3.0;

} // namespace quaymark::test
