#include "ui/kit/widgets/kit_icon_engine.h"
#include "ui/kit/widgets/logo_images.h"
#include "ui/kit/widgets/symbol_painter.h"
#include "widget_support.h"

#include <QPainter>
#include <gtest/gtest.h>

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
        return kitIcon(name, QColor(Qt::red)).pixmap(QSize(24, 24)).toImage();
    };
    EXPECT_FALSE(isBlank(draw("logo-redis")));
    EXPECT_FALSE(isBlank(draw("gearshape.fill")));
    EXPECT_TRUE(isBlank(draw("no.such.symbol")));
    EXPECT_TRUE(isBlank(draw("logo-nothing")));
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
