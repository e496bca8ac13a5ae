#include "ui/menubar/panel_window.h"

#include <QLabel>
#include <gtest/gtest.h>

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

} // namespace
} // namespace quaymark
