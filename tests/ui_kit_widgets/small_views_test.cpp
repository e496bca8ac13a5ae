/*
 * Exercises the kit's small widgets: icon tiles, health dots with their pulsing rings, icon
 * buttons, keycaps, port pills and cards. Each is rendered against the kit's light or dark
 * palette, and its size hints, properties, accessible names and pixels are read back. Every test
 * shares one process-wide Reduce Motion override: MotionOn turns motion on for a test's scope and
 * sets it back to reduced when it ends, so the other tests see still widgets. Pulse tests also
 * share the single PulseClock instance, whose running state carries over between tests.
 */
#include "support/patience.h"
#include "support/pointer_moves.h"
#include "ui/kit/tool_style.h"
#include "ui/kit/widgets/card_frame.h"
#include "ui/kit/widgets/health_dot.h"
#include "ui/kit/widgets/icon_button.h"
#include "ui/kit/widgets/icon_tile.h"
#include "ui/kit/widgets/keycaps.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/port_pill.h"
#include "ui/kit/widgets/pulse_clock.h"
#include "ui/kit/widgets/pulse_ring.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "widget_support.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QVariantAnimation>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace quaymark {

namespace {

using test::isBlank;
using test::renderWidget;

// Builds a ToolStyle that carries only a symbol name and a tint, with every other field at its
// default, so tests can name a glyph without a logo or app.
ToolStyle symbolStyle(std::string symbol, NamedColor tint = NamedColor::gray) {
    ToolStyle style;
    style.symbol = std::move(symbol);
    style.tint = tint;
    return style;
}

// Motion tests turn Reduce Motion off for their own duration.
struct MotionOn {
    // The destructor sets the override to reduced rather than to the value found on entry, so code
    // outside any MotionOn scope runs with motion reduced.
    MotionOn() { setReduceMotionOverride(false); }
    ~MotionOn() { setReduceMotionOverride(true); }
};

// Each widget's hint is a square of the side passed in; IconButton takes no size and reports 26 by
// 26.
TEST(SmallViews, SizeHintsFollowTheirSizes) {
    EXPECT_EQ(IconTile(symbolStyle("terminal.fill"), 30).sizeHint(), QSize(30, 30));
    EXPECT_EQ(IconTile(symbolStyle("terminal.fill"), 60).sizeHint(), QSize(60, 60));
    EXPECT_EQ(HealthDot(Health::unknown(), 10, false).sizeHint(), QSize(10, 10));
    EXPECT_EQ(PulsingDot(NamedColor::green, 8).sizeHint(), QSize(8, 8));
    EXPECT_EQ(IconButton("Stop", "stop.fill", NamedColor::red, {}).sizeHint(), QSize(26, 26));
}

TEST(SmallViews, KeycapsAreAtLeastEighteenSquareAndOnlyGrowWider) {
    struct Case {
        QStringList caps;
        int width; // -1: wider than the caps at their minimum
    };
    // The first width is three 18-pixel caps with two 3-pixel gaps between them: 3*18 + 2*3 = 60.
    // A single one-character cap stays at the 18 minimum.
    const Case cases[] = {
        {{"1", "2", "P"}, 3 * 18 + 2 * 3},
        {{"P"}, 18},
        {{"Ctrl", "Alt", "P"}, -1},
        {{"Super", "Space"}, -1},
    };
    for (const Case& c : cases) {
        Keycaps caps(c.caps);
        const std::string name = c.caps.join('+').toStdString();
        EXPECT_EQ(caps.caps(), c.caps) << name;
        EXPECT_EQ(caps.accessibleName(), c.caps.join('+'));
        EXPECT_EQ(caps.sizeHint().height(), 18) << name;
        // Cases marked -1 depend on font metrics, so for them only the per-cap checks below apply.
        if (c.width > 0) {
            EXPECT_EQ(caps.sizeHint().width(), c.width) << name;
        }
        for (const QRectF& rect : caps.capRects()) {
            EXPECT_GE(rect.width(), 18);
            EXPECT_EQ(rect.height(), 18);
        }
    }
    Keycaps space(QStringList{"Super", "Space"});
    const QList<QRectF> rects = space.capRects();
    ASSERT_EQ(rects.size(), 2);
    EXPECT_GT(rects[0].width(), 18);
    // The gap is measured from one cap's right edge to the next cap's left edge and must be
    // exactly 3.
    EXPECT_EQ(rects[1].left() - rects[0].right(), 3);
    // With no caps, the hint collapses to zero rather than reserving room for an empty cap.
    EXPECT_EQ(Keycaps(QStringList{}).sizeHint(), QSize(0, 0));
    EXPECT_TRUE(Keycaps(QStringList{}).caps().isEmpty());
}

// Squeezed by its row, the key's cap narrows (its text elides); the modifiers keep their size.
TEST(SmallViews, KeycapsGivenLessWidthNarrowTheLastCap) {
    Keycaps caps(QStringList{"Ctrl", "Shift", "Page Down"});
    const QSize natural = caps.sizeHint();
    caps.resize(natural);
    const QList<QRectF> full = caps.capRects();
    EXPECT_LT(caps.minimumSizeHint().width(), natural.width());
    // The minimum keeps the first two caps whole and leaves the last one its 18-pixel minimum
    // after the 3-pixel gap; ceil rounds the fractional edge up.
    EXPECT_EQ(caps.minimumSizeHint().width(), int(std::ceil(full[1].right() + 3 + 18)));
    // Taking 30 pixels away takes them all from the last cap, within a pixel of rounding. The
    // first two rects come back unchanged.
    caps.resize(natural.width() - 30, natural.height());
    const QList<QRectF> squeezed = caps.capRects();
    ASSERT_EQ(squeezed.size(), 3);
    EXPECT_EQ(squeezed[0], full[0]);
    EXPECT_EQ(squeezed[1], full[1]);
    EXPECT_LE(squeezed[2].right(), caps.width());
    EXPECT_NEAR(squeezed[2].width(), full[2].width() - 30, 1);
    // Far below the minimum width, the last cap still holds its 18 pixels instead of shrinking
    // toward zero.
    caps.resize(1, natural.height());
    EXPECT_EQ(caps.capRects()[2].width(), 18);
}

// A minimum size hint equal to the size hint means no layout can shrink the pill and cut its text.
// Prominence is checked only as some difference between the two rendered images.
TEST(SmallViews, PortPillNeverTruncatesAndProminenceChangesColour) {
    PortPill shortPill("80", false);
    PortPill longPill("a long text that keeps going", false);
    EXPECT_GT(longPill.sizeHint().width(), shortPill.sizeHint().width());
    EXPECT_EQ(longPill.minimumSizeHint(), longPill.sizeHint());
    PortPill prominent("3000", true);
    PortPill quiet("3000", false);
    const QPalette palette = kitPalette(Look::light);
    EXPECT_NE(renderWidget(prominent, palette), renderWidget(quiet, palette));
}

// These properties report what the tile resolved to draw. An empty name means that symbol or logo
// was not found, even when the style names one.
TEST(SmallViews, IconTileReportsWhatItDraws) {
    IconTile logo(ToolStyle::withLogo("logo-postgresql", 0x4169E1, true), 30);
    EXPECT_EQ(logo.property("logoName").toString(), "logo-postgresql");
    EXPECT_EQ(logo.property("symbolName").toString(), "");
    EXPECT_FALSE(logo.property("containerBadge").toBool());

    IconTile symbol(symbolStyle("gearshape.fill"), 30);
    EXPECT_EQ(symbol.property("symbolName").toString(), "gearshape.fill");
    EXPECT_EQ(symbol.property("logoName").toString(), "");

    // The Herd style names an app that has no icon here: its symbol shows.
    ToolStyle herd = symbolStyle("server.rack", NamedColor::red);
    // A style with the Herd app ID still draws its own symbol, as the property check below shows.
    herd.appID = std::string(kHerdAppID);
    EXPECT_EQ(IconTile(herd, 30).property("symbolName").toString(), "server.rack");

    IconTile unknown(symbolStyle("no.such.symbol"), 30);
    EXPECT_EQ(unknown.property("symbolName").toString(), "");
    // A logo that cannot be found leaves both logoName and the accessible name empty.
    IconTile missingLogo(ToolStyle::withLogo("logo-nothing", 0x112233, false), 30);
    EXPECT_EQ(missingLogo.property("logoName").toString(), "");
    EXPECT_TRUE(missingLogo.accessibleName().isEmpty());
}

// Blankness means every pixel is fully transparent, so an unknown symbol must leave the button
// with nothing painted at all.
TEST(SmallViews, UnknownSymbolDrawsNothing) {
    const QPalette palette = kitPalette(Look::light);
    IconButton unknown("Nothing", "no.such.symbol", NamedColor::blue, {});
    EXPECT_TRUE(isBlank(renderWidget(unknown, palette)));
    IconButton known("Play", "play.fill", NamedColor::blue, {});
    EXPECT_FALSE(isBlank(renderWidget(known, palette)));

    // The tile keeps its tinted square but has no glyph in the middle.
    IconTile blank(symbolStyle("no.such.symbol"), 30);
    IconTile drawn(symbolStyle("terminal.fill"), 30);
    const QImage a = renderWidget(blank, palette);
    const QImage b = renderWidget(drawn, palette);
    // The centre pixel matching the one at (3, 15), inside the tile's left side, shows that
    // nothing is drawn over the tinted square where the glyph would be.
    EXPECT_EQ(a.pixel(15, 15), a.pixel(3, 15));
    EXPECT_NE(a, b);
}

// The 30-pixel tile sits at (10, 10) inside an 80-pixel host, so the badge has room past the
// tile's edge and the host's render picks it up.
TEST(SmallViews, ContainerBadgeHangsOverTheParent) {
    QWidget host;
    host.resize(80, 80);
    ToolStyle style = ToolStyle::withLogo("logo-postgresql", 0x4169E1, true);
    style.inContainer = true;
    auto* tile = new IconTile(style, 30, &host);
    tile->move(10, 10);
    host.show();
    EXPECT_TRUE(tile->property("containerBadge").toBool());
    const QImage image = renderWidget(host, kitPalette(Look::light));
    // The tile ends at (40, 40); the badge's disc reaches past it, and its logo is the engine's blue.
    EXPECT_EQ(image.pixelColor(40, 40).alpha(), 255);
    EXPECT_EQ(image.pixelColor(46, 46).alpha(), 0);
    int blue = 0;
    // The square from 31 to 43 straddles the tile's bottom-right corner, where the badge sits.
    // More than five exact matches leaves room for antialiased edges.
    for (int y = 31; y < 44; ++y)
        for (int x = 31; x < 44; ++x)
            if (image.pixelColor(x, y) == QColor(0x24, 0x96, 0xED)) ++blue;
    EXPECT_GT(blue, 5);
}

TEST(SmallViews, DarkPaletteChangesTheColoursDrawn) {
    const QPalette light = kitPalette(Look::light);
    const QPalette dark = kitPalette(Look::dark);
    EXPECT_NE(resolveColor(NamedColor::green, light), resolveColor(NamedColor::green, dark));
    EXPECT_NE(resolveColor(NamedColor::primary, light), resolveColor(NamedColor::primary, dark));
    // Named colours resolve differently in the two looks, while an explicit sRGB colour resolves
    // the same in both.
    EXPECT_EQ(resolveColor(Color::srgb(0x4169E1), light), resolveColor(Color::srgb(0x4169E1), dark));

    HealthDot dot(Health::responding(200), 14, false);
    const QImage lightDot = renderWidget(dot, light);
    const QImage darkDot = renderWidget(dot, dark);
    EXPECT_NE(lightDot.pixel(7, 7), darkDot.pixel(7, 7)); // the green
    EXPECT_NE(lightDot.pixel(7, 1), darkDot.pixel(7, 1)); // the border in the window colour

    auto* text = new QLabel("Port 3000");
    CardFrame* frame = card(text, 4, 12);
    const QImage lightCard = renderWidget(*frame, light);
    const QImage darkCard = renderWidget(*frame, dark);
    // The label's top-left lands at (4, 4). The pixel two rows down at the frame's horizontal
    // centre must differ between the two palettes.
    EXPECT_EQ(text->geometry().topLeft(), QPoint(4, 4));
    EXPECT_NE(lightCard.pixel(lightCard.width() / 2, 2), darkCard.pixel(darkCard.width() / 2, 2));
    delete frame;
}

// The accessible name and tooltip carry the health's description, and colorName names its tint. A
// responding dot asked to pulse does pulse, and setHealth updates all of this on the same widget.
TEST(SmallViews, HealthDotTextAndRing) {
    HealthDot dot(Health::responding(200), 10, true);
    EXPECT_EQ(dot.accessibleName(), "Responds (HTTP 200)");
    EXPECT_TRUE(dot.toolTip().contains("Responds (HTTP 200)"));
    EXPECT_EQ(dot.property("colorName").toString(), "green");
    EXPECT_TRUE(dot.isPulsing());

    dot.setHealth(Health::serverError(503));
    EXPECT_EQ(dot.accessibleName(), "Server error (HTTP 503)");
    EXPECT_EQ(dot.property("colorName").toString(), "red");
    EXPECT_FALSE(dot.isPulsing());

    // Pulsing needs both a responding health and the flag; with the flag false, a 200 does not
    // pulse.
    EXPECT_FALSE(HealthDot(Health::responding(200), 10, false).isPulsing());
    EXPECT_EQ(HealthDot(Health::noResponse(), 10, true).property("colorName").toString(), "orange");
    EXPECT_EQ(HealthDot(Health::unknown(), 10, true).accessibleName(), "Not HTTP or unknown");
}

// A row that counts the presses that reach it.
class PressedRow : public QWidget {
  public:
    int presses = 0;

  protected:
    // Counts every press delivered to the row, including those that land on the dot, and accepts
    // them so they go no further.
    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        event->accept();
    }
};

// Through the window, as the pointer comes: hovering the dot shows its health, the ring that grows
// around it lets the pointer through to the row, and a press on the dot reaches the row.
TEST(SmallViews, HealthDotShowsItsTooltipOnHoverAndLeavesPressesToTheRow) {
    PressedRow row;
    row.resize(120, 40);
    auto* dot = new HealthDot(Health::responding(200), 10, true, &row);
    dot->move(55, 15);
    row.show();
    row.activateWindow();
    // Waits for activation before moving the pointer, so the hover and clicks below reach a window
    // that is taking input.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&row, test::kPatienceMs));
    ASSERT_TRUE(dot->isPulsing());
    const QPoint centre = dot->geometry().center();

    // childAt finds the dot at its centre, so the hover below lands on the dot itself.
    EXPECT_EQ(row.childAt(centre), dot);
    QTest::mouseMove(row.windowHandle(), centre);
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, test::kPatienceMs))
        << "no tooltip on hover";
    EXPECT_EQ(QToolTip::text(), dot->toolTip());
    EXPECT_TRUE(QToolTip::text().contains("Responds (HTTP 200)"));
    QToolTip::hideText();

    // Where the ring spreads beyond the dot, the row is what the pointer finds.
    EXPECT_EQ(row.childAt(centre + QPoint(9, 0)), nullptr);
    // A click on the dot's centre is still counted by the row, so the dot does not keep presses
    // for itself.
    QTest::mouseClick(row.windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_EQ(row.presses, 1);
    // Nine pixels right of the centre lies outside the 10-pixel dot. childAt found no child there,
    // so the press goes straight to the row.
    QTest::mouseClick(row.windowHandle(), Qt::LeftButton, Qt::NoModifier, centre + QPoint(9, 0));
    EXPECT_EQ(row.presses, 2);
}

// Without MotionOn, motion is reduced: the ring exists but does not run, and it holds a rest frame
// at scale 1 and opacity 1.
TEST(SmallViewsMotion, ReduceMotionRunsNoPulseAndShowsTheStillRing) {
    QWidget host;
    auto* dot = new HealthDot(Health::responding(200), 10, true, &host);
    host.show();
    ASSERT_NE(dot->ring(), nullptr);
    EXPECT_FALSE(dot->ring()->isRunning());
    EXPECT_EQ(dot->ring()->frame().scale, 1);
    EXPECT_EQ(dot->ring()->frame().opacity, 1);
}

TEST(SmallViewsMotion, PulseStartsOnceWhenMotionIsAllowed) {
    MotionOn motion;
    QWidget host;
    auto* dot = new HealthDot(Health::responding(200), 10, true, &host);
    host.show();
    ASSERT_NE(dot->ring(), nullptr);
    EXPECT_TRUE(dot->ring()->isRunning());
    // Showing again (or laying out again) never stacks a second animation.
    dot->hide();
    dot->show();
    // start() is called through a const_cast on a ring that is already running. A single Pulse
    // child afterwards shows that repeated starts reuse the one animation.
    const_cast<PulseRing*>(dot->ring())->start();
    EXPECT_EQ(dot->ring()->findChildren<Pulse*>().size(), 1);
}

// Out of sight the ring holds still, so no animation timer runs for it, and it goes on once seen.
TEST(SmallViewsMotion, PulseRestsWhileItsDotIsHiddenOrItsWindowMinimisedOrInactive) {
    MotionOn motion;
    QWidget host;
    auto* dot = new HealthDot(Health::responding(200), 10, true, &host);
    host.show();
    const PulseRing* ring = dot->ring();
    ASSERT_TRUE(ring->isRunning());
    // Sends a bare event straight to the host, synchronously, so the ring's reaction can be
    // checked on the next line.
    const auto sendToWindow = [&](QEvent::Type type) {
        QEvent event(type);
        QApplication::sendEvent(&host, &event);
    };
    const struct {
        const char* what;
        std::function<void()> away, back;
    } cases[] = {
        {"the dot hidden", [&] { dot->hide(); }, [&] { dot->show(); }},
        {"the window hidden", [&] { host.hide(); }, [&] { host.show(); }},
        {"the window minimised", [&] { host.setWindowState(Qt::WindowMinimized); },
         [&] { host.setWindowState(Qt::WindowNoState); }},
        {"the window inactive", [&] { sendToWindow(QEvent::WindowDeactivate); },
         [&] { sendToWindow(QEvent::WindowActivate); }},
    };
    // Every case goes away and back on the same dot in turn, so each one must bring the ring back
    // or the next case starts with it stopped.
    for (const auto& c : cases) {
        c.away();
        EXPECT_FALSE(ring->isRunning()) << c.what;
        // The clock stops as well, because this dot's ring was the only one it drove.
        EXPECT_FALSE(PulseClock::instance().isRunning()) << c.what;
        c.back();
        EXPECT_TRUE(ring->isRunning()) << c.what;
    }
}

// Every ring moves on the one clock, whose timer runs only while some ring is seen.
TEST(SmallViewsMotion, ManyRingsMoveOnOneClockThatStopsWithTheLast) {
    MotionOn motion;
    const PulseClock& clock = PulseClock::instance();
    // The clock must be stopped on entry, which needs every earlier test to have left no pulsing
    // ring shown.
    ASSERT_FALSE(clock.isRunning());
    QWidget host;
    auto* layout = new QHBoxLayout(&host);
    std::vector<HealthDot*> dots;
    for (int i = 0; i < 5; ++i) {
        dots.push_back(new HealthDot(Health::responding(200), 8, true));
        layout->addWidget(dots.back());
    }
    // A noResponse dot does not pulse even with the flag set, so the clock counts 5 pulses, not 6.
    auto* still = new HealthDot(Health::noResponse(), 8, true);
    layout->addWidget(still);
    host.show();
    EXPECT_TRUE(clock.isRunning());
    EXPECT_EQ(clock.pulses(), dots.size());
    // The host has no QVariantAnimation or QTimer children: every ring is driven by the shared
    // clock.
    EXPECT_TRUE(host.findChildren<QVariantAnimation*>().empty());
    EXPECT_TRUE(host.findChildren<QTimer*>().empty());

    // The rings move on from their first frame.
    const PulseRing* ring = dots.front()->ring();
    // Waits for the scale to exceed 1, proving the clock actually advances frames rather than
    // merely reporting that it runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ring->frame().scale > 1; }, test::kPatienceMs));

    // Hiding one dot removes its pulse from the count and leaves the others running.
    dots.front()->hide();
    EXPECT_EQ(clock.pulses(), dots.size() - 1);
    for (HealthDot* dot : dots)
        dot->setHealth(Health::noResponse());
    // With no responding dot left, the count is zero and the clock's timer stops; one responding
    // dot starts it again.
    EXPECT_EQ(clock.pulses(), 0u);
    EXPECT_FALSE(clock.isRunning());
    dots.back()->setHealth(Health::responding(200));
    EXPECT_TRUE(clock.isRunning());
    // Deleting the only pulsing dot must unregister its pulse, or the clock would keep running for
    // a ring that no longer exists.
    delete dots.back();
    EXPECT_FALSE(clock.isRunning());
}

// Under reduced motion, hover and symbol replacement jump straight to progress 1 or 0 with nothing
// in between, and each click calls the callback once.
TEST(SmallViewsMotion, IconButtonHoverIsImmediateUnderReduceMotion) {
    int clicks = 0;
    IconButton button("Copy URL", "doc.on.doc", NamedColor::secondary, [&] { ++clicks; });
    button.show();
    EXPECT_EQ(button.accessibleName(), "Copy URL");
    EXPECT_TRUE(button.toolTip().contains("Copy URL"));
    EXPECT_EQ(button.property("symbolName").toString(), "doc.on.doc");

    test::pointerOver(&button);
    EXPECT_TRUE(button.isHovered());
    EXPECT_EQ(button.hoverProgress(), 1);
    test::pointerOut(&button);
    EXPECT_FALSE(button.isHovered());
    EXPECT_EQ(button.hoverProgress(), 0);

    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    button.setSystemImage("checkmark");
    EXPECT_EQ(button.property("symbolName").toString(), "checkmark");
    EXPECT_EQ(button.replaceProgress(), 1);
}

// With motion on, progress is still below 1 straight after each change, because the animation has
// only just begun.
TEST(SmallViewsMotion, IconButtonHoverAndSymbolSwapAnimateWhenMotionIsAllowed) {
    MotionOn motion;
    IconButton button("Copy URL", "doc.on.doc", NamedColor::secondary, {});
    button.show();
    test::pointerOver(&button);
    EXPECT_TRUE(button.isHovered());
    EXPECT_LT(button.hoverProgress(), 1);
    button.setSystemImage("stop.fill");
    EXPECT_LT(button.replaceProgress(), 1);
}

} // namespace

} // namespace quaymark
