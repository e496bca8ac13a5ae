#include "ui/kit/contrast.h"
#include "ui/kit/tool_style.h"
#include "ui/kit/widgets/icon_tile.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_icon_engine.h"
#include "ui/kit/widgets/kit_paint.h"
#include "ui/kit/widgets/logo_images.h"
#include "ui/kit/widgets/symbol_painter.h"
#include "widget_support.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>

namespace quaymark {

namespace {

using test::isBlank;

const char* const kLogos[] = {
    "logo-laravel", "logo-postgresql", "logo-mariadb",   "logo-mysql",     "logo-mongodb", "logo-redis",
    "logo-nginx",   "logo-apache",     "logo-caddy",     "logo-docker",    "logo-php",     "logo-bun",
    "logo-deno",    "logo-vite",       "logo-nextdotjs", "logo-nodedotjs", "logo-python",  "logo-rubyonrails",
    "logo-ruby",    "logo-flutter",    "logo-dart",      "logo-openai",    "logo-claude",
};

TEST(KitIcons, EveryLogoNameIsInTheModule) {
    for (const char* name : kLogos)
        EXPECT_TRUE(hasLogo(name)) << name;
    EXPECT_FALSE(hasLogo("logo-nothing"));
    EXPECT_FALSE(hasLogo("docker"));
    EXPECT_FALSE(hasLogo("logo-../quaymark"));
}

TEST(KitIcons, TintedLogoCarriesOnlyTheTint) {
    const QColor tint(0x24, 0x96, 0xED);
    for (double dpr : {1.0, 2.0}) {
        const QImage image = tintedLogo("logo-docker", tint, QSizeF(32, 32), dpr);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), static_cast<int>(32 * dpr));
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() < 255) continue;
                ++opaque;
                EXPECT_EQ(c.rgb(), tint.rgb()) << x << "," << y;
            }
        EXPECT_GT(opaque, 50);
    }
    EXPECT_TRUE(tintedLogo("logo-nothing", tint, QSizeF(32, 32), 1).isNull());
}

TEST(KitIcons, IconEngineDrawsLogosAndSymbolsAndNothingForUnknownNames) {
    auto draw = [](const std::string& name) {
        return kitIcon(name, Color::srgb(0xFF0000)).pixmap(QSize(24, 24)).toImage();
    };
    EXPECT_FALSE(isBlank(draw("logo-redis")));
    EXPECT_FALSE(isBlank(draw("gearshape.fill")));
    EXPECT_TRUE(isBlank(draw("no.such.symbol")));
    EXPECT_TRUE(isBlank(draw("logo-nothing")));
}

Rgba rgbaOf(QColor c) {
    return {uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()), uint8_t(c.alpha())};
}

// The tile as it stands in a window: its pixels laid over the window colour. Returns the contrast of
// the logo's ink with the square around it (low on its left edge, beside the logo).
double logoContrastOnTile(const ToolStyle& style, Look look) {
    const QPalette palette = kitPalette(look);
    IconTile tile(style, 60);
    const QImage image = test::renderWidget(tile, palette);
    const Rgba window = rgbaOf(palette.color(QPalette::Window));
    const Rgba square = compositeOver(rgbaOf(image.pixelColor(8, 50)), window);
    double best = 1;
    for (int y = 15; y < 45; ++y)
        for (int x = 15; x < 45; ++x)
            best =
                std::max(best, contrastRatio(compositeOver(rgbaOf(image.pixelColor(x, y)), window), square));
    return best;
}

// A pale logo tinted with its own colour on a square of that colour keeps a floor of contrast in
// either look; a logo that already stands out is drawn in its brand colour untouched.
TEST(KitIcons, TileLogosKeepAContrastFloorAgainstTheirSquare) {
    for (Look look : {Look::light, Look::dark})
        for (const ToolStyle& style : {ToolStyle::withLogo("logo-bun", 0xFBF0DF, false),
                                       ToolStyle::withLogo("logo-deno", 0x70FFAF, false),
                                       ToolStyle::withLogo("logo-flutter", 0x02569B, false)})
            EXPECT_GE(logoContrastOnTile(style, look), kTileLogoContrastFloor - 0.1)
                << *style.logo << (look == Look::dark ? " in dark" : " in light");

    const QColor laravel(0xFF, 0x2D, 0x20);
    for (Look look : {Look::light, Look::dark})
        EXPECT_EQ(tileLogoInk(laravel, kitPalette(look).color(QPalette::Window)), laravel);
}

TEST(KitIcons, SymbolPathIsCentredAndSized) {
    const QRectF box(0, 0, 40, 40);
    const QPainterPath path = symbolPath("terminal.fill", box, 20);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_NEAR(path.boundingRect().center().x(), 20, 0.01);
    EXPECT_NEAR(path.boundingRect().center().y(), 20, 0.01);
    EXPECT_GT(path.boundingRect().width(), 14);
    EXPECT_LT(path.boundingRect().width(), 26);
    EXPECT_TRUE(symbolPath("no.such.symbol", box, 20).isEmpty());

    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    EXPECT_FALSE(drawSymbol(painter, "no.such.symbol", box, 20, Qt::black));
    painter.end();
    EXPECT_TRUE(isBlank(image));
}

} // namespace

} // namespace quaymark
