#pragma once

#include <QImage>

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

} // namespace quaymark::test
