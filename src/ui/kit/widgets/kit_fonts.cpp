/*
 * Builds the kit's fonts from the application font, swapping the family for the monospaced design
 * and rounding sizes to whole pixels with halves rounding down: 11.5 gives 11, 11.6 gives 12, and
 * 0.3 still gives 1.
 */
#include "ui/kit/widgets/kit_fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace quaymark {

namespace {

QString& monospacedFamily() {
    // Empty means no pinned family.
    static QString family;
    return family;
}

} // namespace

void setMonospacedFontFamily(const QString& family) {
    monospacedFamily() = family;
}

QFont kitFont(double pixelSize, QFont::Weight weight, FontDesign design) {
    QFont font = QGuiApplication::font();
    if (design == FontDesign::monospaced) {
        // Without a pinned family the whole font becomes the system fixed font; a pinned family
        // changes only the family of the application font.
        if (monospacedFamily().isEmpty())
            font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        else
            font.setFamily(monospacedFamily());
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    if (design == FontDesign::monospacedDigits) font.setFeature(QFont::Tag("tnum"), 1);
#endif
    // Pixel sizes are whole; a half rounds down so that 11.5 and 12 stay distinct sizes.
    font.setPixelSize(std::max(1, static_cast<int>(std::ceil(pixelSize - 0.5))));
    font.setWeight(weight);
    return font;
}

} // namespace quaymark
