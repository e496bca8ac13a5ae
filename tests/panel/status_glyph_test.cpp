#include "ui/kit/contrast.h"
#include "ui/kit/widgets/appearance.h"
#include "ui/menubar/status_glyph.h"
#include "ui/menubar/tray_bar_look.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <gtest/gtest.h>

using namespace quaymark;

namespace {

const Rgba kLightBar{0xF0, 0xF0, 0xF0, 255};
const Rgba kDarkBar{0x20, 0x20, 0x20, 255};

Rgba rgbaOf(QColor c) {
    return {uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()), uint8_t(c.alpha())};
}

StatusIconModel iconModel(bool alert) {
    return StatusIconModel::forDownPorts(alert ? std::set<int64_t>{3000} : std::set<int64_t>{});
}

QImage iconImage(const QIcon& icon, const StatusIconModel& model, int scale) {
    return icon.pixmap(QSize(int(model.width) * scale, int(model.height) * scale), 1.0)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

// How much of the glyph's own area the icon covers with ink that stands out 3:1 from the bar: the
// glyph itself where the bar is of the look it was drawn for, its outline where it is not.
double legibleShare(const QImage& image, Rgba bar, double glyphArea) {
    int legible = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (contrastRatio(compositeOver(rgbaOf(image.pixelColor(x, y)), bar), bar) >= 3.0) ++legible;
    return legible / glyphArea;
}

double glyphArea(const StatusIconModel& model, int scale) {
    QImage mask(int(model.width) * scale, int(model.height) * scale, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    painter.scale(scale, scale);
    drawStatusGlyph(painter, Qt::black, model.height);
    painter.end();
    int area = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (qAlpha(mask.pixel(x, y)) >= 128) ++area;
    return area;
}

bool redAt(const QImage& image, Rgba bar, int x, int y) {
    const Rgba c = compositeOver(rgbaOf(image.pixelColor(x, y)), bar);
    return c.r > 200 && c.g < 110 && c.b < 110;
}

} // namespace

// The tray's bar keeps its colours whatever the app's look, and the desktop may say nothing true
// about it (a dark app on Xfce's light bar, a light app on waybar's dark one). On a light and on a
// dark bar alike, in either app look and whatever the desktop says, the glyph or its outline traces
// the glyph at 3:1 at least, and the alert icon keeps its red dot.
TEST(StatusGlyph, LegibleOnLightAndDarkBarsWhateverTheAppAndTheDesktopSay) {
    const TrayDesktop desktops[] = {{"XFCE", 2u, "", ""},
                                    {"XFCE", 1u, "", ""},
                                    {"sway", std::nullopt, "", ""},
                                    {"ubuntu:GNOME", 2u, "", ""},
                                    {"KDE", 2u, "[Theme]\nname=breeze-dark\n", ""}};
    for (Look app : {Look::light, Look::dark}) {
        Appearance::instance().pin(app);
        for (const TrayDesktop& desktop : desktops)
            for (bool alert : {false, true}) {
                const StatusIconModel model = iconModel(alert);
                const QIcon icon = statusIcon(model, trayBarLook(desktop));
                for (int scale : {1, 2}) {
                    const QImage image = iconImage(icon, model, scale);
                    ASSERT_EQ(image.size(), QSize(int(model.width) * scale, int(model.height) * scale));
                    const double area = glyphArea(model, scale);
                    for (Rgba bar : {kLightBar, kDarkBar}) {
                        const std::string what =
                            desktop.currentDesktop + (app == Look::dark ? ", dark app" : ", light app") +
                            (bar == kDarkBar ? ", dark bar" : ", light bar") + (alert ? ", alert" : "") +
                            ", scale " + std::to_string(scale);
                        EXPECT_GE(legibleShare(image, bar, area), 0.6) << what;
                        // The dot, at the top right, where the normal icon has nothing.
                        EXPECT_EQ(redAt(image, bar, image.width() - 4 * scale, 3 * scale), alert) << what;
                    }
                }
            }
    }
    Appearance::instance().pin(Look::light);
}

// Without its outline a glyph drawn for the wrong bar all but vanishes: the measure above tells.
TEST(StatusGlyph, AGlyphAloneOnABarOfItsOwnColourFailsTheMeasure) {
    const StatusIconModel model = iconModel(false);
    QImage image(36, 36, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(2, 2);
    drawStatusGlyph(painter, statusIconInks(Look::dark).glyph, model.height);
    painter.end();
    EXPECT_LT(legibleShare(image.convertToFormat(QImage::Format_ARGB32), kLightBar, glyphArea(model, 2)),
              0.1);
}

// The icon is drawn at the sizes a tray asks for and named after the symbolic icon only when asked
// to: a tray that looks the name up draws that file instead of our pixels.
TEST(StatusGlyph, SizesAndThemeName) {
    for (bool alert : {false, true}) {
        const StatusIconModel model = iconModel(alert);
        const QIcon plain = statusIcon(model, Look::light);
        EXPECT_TRUE(plain.name().isEmpty());
        EXPECT_EQ(plain.availableSizes(),
                  (QList<QSize>{QSize(int(model.width), 18), QSize(int(model.width) * 2, 36)}));
        const QIcon named = statusIcon(model, Look::light, QString::fromStdString(model.themeIconName));
        EXPECT_EQ(named.name().toStdString(), model.themeIconName);
        EXPECT_FALSE(named.pixmap(QSize(22, 22)).isNull());
    }
}

// The installed symbolic icons are the same glyph (and dot) as the drawn one, and their own grey,
// which a tray that does not recolour them draws, stands out 3:1 on light and dark bars.
TEST(StatusGlyph, SymbolicIconFilesMatchTheDrawnGlyph) {
    for (bool alert : {false, true}) {
        const StatusIconModel model = iconModel(alert);
        QSvgRenderer svg(QStringLiteral(QUAYMARK_RESOURCES_DIR "/tray/%1.svg")
                             .arg(QString::fromStdString(model.themeIconName)));
        ASSERT_TRUE(svg.isValid()) << model.themeIconName;
        EXPECT_EQ(svg.viewBoxF(), QRectF(0, 0, model.width, model.height));
        const int scale = 4;
        const QSize size(int(model.width) * scale, int(model.height) * scale);
        QImage file(size, QImage::Format_ARGB32);
        file.fill(Qt::transparent);
        QPainter filePainter(&file);
        svg.render(&filePainter);
        filePainter.end();
        QImage drawn(size, QImage::Format_ARGB32);
        drawn.fill(Qt::transparent);
        QPainter drawnPainter(&drawn);
        drawnPainter.scale(scale, scale);
        drawStatusIcon(drawnPainter, model, Look::light);
        drawnPainter.end();

        int both = 0, either = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QColor inFile = file.pixelColor(x, y);
                const bool a = inFile.alpha() >= 128;
                // The drawn icon's own ink, not its outline.
                const QColor d = drawn.pixelColor(x, y);
                const bool b = d.alpha() >= 128 && (d.red() < 100 || d.green() < 100);
                both += a && b;
                either += a || b;
                if (a && inFile.alpha() == 255 && inFile.red() == inFile.green()) {
                    EXPECT_GE(contrastRatio(rgbaOf(inFile), kLightBar), 3.0);
                    EXPECT_GE(contrastRatio(rgbaOf(inFile), kDarkBar), 3.0);
                }
            }
        EXPECT_GT(double(both) / either, 0.85) << model.themeIconName;
        EXPECT_EQ(file.pixelColor(size.width() - 4 * scale, 3 * scale).red() > 200 &&
                      file.pixelColor(size.width() - 4 * scale, 3 * scale).green() < 100,
                  alert);
    }
}

// A tray item has no pressed look: while the panel is open the icon itself shows it, a square behind
// the glyph that stands apart from the bar, for every tray (no theme icon that a tray would draw
// without it).
TEST(StatusGlyph, HighlightedWhileThePanelIsOpen) {
    for (const Look bar : {Look::light, Look::dark}) {
        for (const bool alert : {false, true}) {
            const std::set<int64_t> down = alert ? std::set<int64_t>{3000} : std::set<int64_t>{};
            const StatusIconModel closed = StatusIconModel::forPanel(down, false);
            const StatusIconModel open = StatusIconModel::forPanel(down, true);
            EXPECT_EQ(closed, StatusIconModel::forDownPorts(down));
            EXPECT_TRUE(open.themeIconName.empty());
            const QImage plain = iconImage(statusIcon(closed, bar), closed, 2);
            const QImage lit = iconImage(statusIcon(open, bar), open, 2);
            // Beside the glyph, where the plain icon is clear, the highlight shows.
            int lighted = 0;
            for (int y = 0; y < lit.height(); ++y)
                for (int x = 0; x < lit.width(); ++x)
                    if (qAlpha(plain.pixel(x, y)) == 0 && qAlpha(lit.pixel(x, y)) > 30) ++lighted;
            EXPECT_GT(lighted, lit.width()) << int(bar) << alert;
        }
    }
}

// The highlight is seen on the bar whatever the desktop told of it: on waybar's dark bar under a
// light colour scheme (drawn for a light bar) as on a light bar told dark. Measured as the share of
// the icon's pixels that the highlight changes by 1.5:1 or more, composited over the bar.
TEST(StatusGlyph, TheHighlightShowsOnABarOfEitherLookWhateverTheDesktopSays) {
    const StatusIconModel closed = StatusIconModel::forPanel({}, false);
    const StatusIconModel open = StatusIconModel::forPanel({}, true);
    for (const Look told : {Look::light, Look::dark})
        for (const Rgba bar : {kLightBar, kDarkBar})
            for (int scale : {1, 2}) {
                const QImage plain = iconImage(statusIcon(closed, told), closed, scale);
                const QImage lit = iconImage(statusIcon(open, told), open, scale);
                int changed = 0;
                for (int y = 0; y < lit.height(); ++y)
                    for (int x = 0; x < lit.width(); ++x)
                        if (contrastRatio(compositeOver(rgbaOf(lit.pixelColor(x, y)), bar),
                                          compositeOver(rgbaOf(plain.pixelColor(x, y)), bar)) >= 1.5)
                            ++changed;
                EXPECT_GE(double(changed) / (lit.width() * lit.height()), 0.15)
                    << (told == Look::dark ? "told dark" : "told light")
                    << (bar == kDarkBar ? ", dark bar" : ", light bar") << ", scale " << scale;
            }
}
