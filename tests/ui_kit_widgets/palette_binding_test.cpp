#include "ui/kit/widgets/palette_binding.h"

#include "ui/kit/widgets/appearance.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/kit_icon_engine.h"
#include "ui/kit/widgets/link_button.h"
#include "ui/kit/widgets/text_label.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace quaymark {

namespace {

// Switches the whole app to a look for one test and back to light after it.
class LookSwitch : public testing::Test {
  protected:
    void TearDown() override { Appearance::instance().pin(Look::light); }
    static void switchTo(Look look) {
        Appearance::instance().pin(look);
        QApplication::processEvents();
    }
    static QColor expected(Color color, double opacity = 1) {
        return withOpacity(resolveColor(color, QApplication::palette()), opacity);
    }
};

TEST_F(LookSwitch, BoundColoursAreResolvedAgainInEachLook) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* label = textLabel("secondary", kitFont(11), NamedColor::secondary);
    auto* link = new LinkButton("link", NamedColor::accent);
    auto* faint = new QWidget;
    bindRoleColor(faint, QPalette::Window, NamedColor::primary, 0.1);
    bindRoleColor(faint, QPalette::Window, NamedColor::red, 0.5); // the later binding wins
    for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(link), faint})
        column->addWidget(w);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();

    // Built in dark, switched to light, and back: each look's own colours every time.
    for (Look look : {Look::dark, Look::light, Look::dark}) {
        switchTo(look);
        SCOPED_TRACE(look == Look::dark ? "dark" : "light");
        EXPECT_EQ(label->palette().color(QPalette::WindowText), expected(NamedColor::secondary));
        EXPECT_EQ(link->palette().color(QPalette::ButtonText), expected(NamedColor::accent));
        EXPECT_EQ(faint->palette().color(QPalette::Window), expected(NamedColor::red, 0.5));
        // A bound role leaves the others to the palette the widget inherits.
        EXPECT_EQ(label->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
    }
}

TEST_F(LookSwitch, PaletteChangeActionsRunOnBindingAndOnEverySwitchWhileTheWidgetLives) {
    int runs = 0;
    {
        QWidget widget;
        onPaletteChange(&widget, [&runs] { ++runs; });
        EXPECT_EQ(runs, 1);
        switchTo(Look::dark);
        const int afterDark = runs;
        EXPECT_GT(afterDark, 1);
        switchTo(Look::light);
        EXPECT_GT(runs, afterDark);
    }
    const int whenGone = runs;
    switchTo(Look::dark);
    EXPECT_EQ(runs, whenGone);
}

TEST_F(LookSwitch, IconsTakeTheirColourWhenDrawn) {
    // One icon made in light, drawn in each look: its ink is that look's primary colour.
    const QIcon icon = symbolIcon("stop.fill", 14, NamedColor::primary, 16);
    for (Look look : {Look::light, Look::dark}) {
        switchTo(look);
        const QImage image = icon.pixmap(QSize(16, 16)).toImage();
        EXPECT_EQ(image.pixelColor(8, 8).rgb(), expected(NamedColor::primary).rgb())
            << (look == Look::dark ? "dark" : "light");
    }
}

} // namespace

} // namespace quaymark
