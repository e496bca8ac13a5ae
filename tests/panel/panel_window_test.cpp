#include "ui/kit/widgets/appearance.h"
#include "ui/menubar/panel_window.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>

namespace quaymark {
namespace {

// The compositor places a Wayland panel: only the size of the frame reaches the window there.
TEST(PanelWindow, FramePlacesTheWindowOnlyOffWayland) {
    struct Case {
        bool wayland;
        QPoint position;
    };
    for (const Case& c : {Case{false, {500, 600}}, Case{true, {0, 0}}}) {
        PanelWindow window(new QLabel("content"), c.wayland);
        window.move(0, 0);
        window.setFrame(QRect(500, 600, 400, 300));
        EXPECT_EQ(window.size(), QSize(400, 300)) << c.wayland;
        EXPECT_EQ(window.pos(), c.position) << c.wayland;
        EXPECT_EQ(window.windowType(), c.wayland ? Qt::Tool : Qt::Popup) << c.wayland;
    }
}

bool activated(QWidget& widget) {
    widget.show();
    widget.activateWindow();
    for (int i = 0; i < 20 && QGuiApplication::focusWindow() != widget.windowHandle(); ++i)
        QApplication::processEvents();
    return QGuiApplication::focusWindow() == widget.windowHandle();
}

// On Wayland the app stays active when the focus moves to another of its windows (the main
// window); the panel has lost the focus all the same.
TEST(PanelWindow, AnotherWindowOfOursTakingTheFocusIsAFocusLoss) {
    PanelWindow window(new QLabel("content"), true);
    int lost = 0;
    window.onFocusLost = [&] { ++lost; };
    window.resize(400, 300);
    ASSERT_TRUE(activated(window));

    QMenu menu(&window); // a menu opened from the panel is part of it
    menu.addAction("Show System Processes");
    menu.popup(QPoint(0, 0));
    QApplication::processEvents();
    menu.close();
    QApplication::processEvents();
    EXPECT_EQ(lost, 0);

    QWidget mainWindow;
    mainWindow.resize(300, 200);
    ASSERT_TRUE(activated(mainWindow));
    EXPECT_EQ(lost, 1);

    window.hide(); // a hidden panel has nothing to lose
    QWidget other;
    other.resize(300, 200);
    ASSERT_TRUE(activated(other));
    EXPECT_EQ(lost, 1);
}

} // namespace
// The panel's rounded corners end cleanly in either look: every pixel along their smoothed edge
// is the panel's own colour, only fainter, at the lower corners as at the upper ones.
TEST(PanelWindow, AllFourCornersEndInThePanelsOwnColour) {
    for (const Look look : {Look::light, Look::dark}) {
        Appearance::instance().pin(look);
        auto* content = new QWidget;
        content->setFixedSize(300, 200);
        PanelSurface surface(content);
        surface.resize(surface.sizeHint());
        QImage image(surface.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        surface.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QColor inside = image.pixelColor(image.width() / 2, image.height() / 2);
        const int corner = 14;
        for (const QPoint origin :
             {QPoint(0, 0), QPoint(image.width() - corner, 0), QPoint(0, image.height() - corner),
              QPoint(image.width() - corner, image.height() - corner)})
            for (int y = origin.y(); y < origin.y() + corner; ++y)
                for (int x = origin.x(); x < origin.x() + corner; ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    if (pixel.alpha() == 0 || pixel.alpha() == 255) continue;
                    // The outline's faint ink aside, an edge pixel is the inside's colour.
                    EXPECT_LE(std::abs(pixel.lightness() - inside.lightness()), 24)
                        << (look == Look::dark ? "dark" : "light") << " at " << x << "," << y << " alpha "
                        << pixel.alpha();
                }
    }
    Appearance::instance().pin(Look::light);
}

} // namespace quaymark
