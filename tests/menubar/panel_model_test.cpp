#include "store/store_fixture.h"
#include "ui/menubar/panel_model.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quaymark;
using namespace quaymark::test;
using namespace std::chrono_literals;

namespace {

const PanelRect kScreen{0, 30, 1920, 1050}; // a 30-point bar at the top

struct PanelFixture : StoreFixture {
    std::vector<std::string> calls;
    std::vector<PanelRect> frames;
    std::unique_ptr<PanelModel> panel;

    PanelFixture() {
        makeStore();
        PanelModel::Hooks hooks;
        hooks.setFrame = [this](PanelRect r) { frames.push_back(r); };
        hooks.orderFront = [this] { calls.push_back("front"); };
        hooks.fade = [this](double target, Executor::Duration d) {
            calls.push_back("fade " + std::to_string(int(target)) + " " +
                            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()));
        };
        hooks.orderOut = [this] { calls.push_back("out"); };
        panel = std::make_unique<PanelModel>(executor, *store, hooks);
    }
    ~PanelFixture() { panel.reset(); }

    PanelAnchor anchor() const { return {{1000, 4, 22, 22}, kScreen}; }
    void toggle() { panel->togglePanel(anchor()); }
};

} // namespace

TEST(PanelPlacement, CentresUnderTheIconAndStaysInsideTheArea) {
    struct Case {
        const char* what;
        PanelRect icon;
        PanelRect area;
        PanelSize size;
        PanelRect expected;
    };
    const PanelRect bottomBar{0, 0, 1920, 1040}; // a 40-point bar at the bottom
    const std::vector<Case> cases = {
        {"centred", {1000, 4, 22, 22}, kScreen, {400, 300}, {811, 36, 400, 300}},
        {"far right", {1900, 4, 22, 22}, kScreen, {400, 300}, {1512, 36, 400, 300}},
        {"far left", {0, 4, 22, 22}, kScreen, {400, 300}, {8, 36, 400, 300}},
        {"wider than the area: right margin wins",
         {100, 4, 22, 22},
         {0, 30, 300, 500},
         {400, 300},
         {-108, 36, 400, 300}},
        {"tray at the bottom opens upwards",
         {1890, 1050, 22, 22},
         bottomBar,
         {400, 300},
         {1512, 734, 400, 300}},
        {"no screen", {0, 0, 0, 0}, {}, {400, 300}, {-408, 6, 400, 300}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(placePanel({c.icon, c.area}, c.size).frame, c.expected) << c.what;
    }
}

// A bar's strut takes its strip out of the available area; the panel keeps its gap from the
// bar's inner edge however far into the bar the icon, or the click on it, lies.
TEST(PanelPlacement, ClearOfTheBarThatHoldsTheIcon) {
    struct Case {
        const char* what;
        PanelRect icon;
        PanelRect area;
        PanelRect expected;
    };
    const PanelRect topStrut{0, 28, 1600, 972};   // a 28-point bar at the top
    const PanelRect bottomStrut{0, 0, 1600, 960}; // a 40-point bar at the bottom
    const PanelRect bothStruts{0, 28, 1600, 932}; // bars at the top and at the bottom
    const PanelRect noStrut{0, 0, 1600, 1000};    // a bar that reserves nothing
    const std::vector<Case> cases = {
        {"click in a top bar", {1500, 14, 0, 0}, topStrut, {1192, 34, 400, 300}},
        {"click on the bar's top row", {1500, 0, 0, 0}, topStrut, {1192, 34, 400, 300}},
        {"icon geometry inside a top bar", {1480, 3, 22, 22}, topStrut, {1192, 34, 400, 300}},
        {"hot key: the area's top-right corner", {1600, 28, 0, 0}, topStrut, {1192, 34, 400, 300}},
        {"click in a bottom bar", {1500, 980, 0, 0}, bottomStrut, {1192, 654, 400, 300}},
        {"click on the bar's bottom row", {1500, 999, 0, 0}, bottomStrut, {1192, 654, 400, 300}},
        {"icon geometry inside a bottom bar", {1480, 969, 22, 22}, bottomStrut, {1192, 654, 400, 300}},
        {"both bars, icon in the top one", {1500, 14, 0, 0}, bothStruts, {1192, 34, 400, 300}},
        {"both bars, icon in the bottom one", {1500, 975, 0, 0}, bothStruts, {1192, 654, 400, 300}},
        {"no strut: from the icon itself", {1480, 3, 22, 22}, noStrut, {1192, 31, 400, 300}},
        {"no strut, bottom: from the icon itself", {1480, 975, 22, 22}, noStrut, {1192, 669, 400, 300}},
    };
    for (const auto& c : cases) {
        const auto placement = placePanel({c.icon, c.area}, {400, 300});
        EXPECT_EQ(placement.frame, c.expected) << c.what;
        EXPECT_EQ(placement.growsDown, c.expected.y > c.icon.y) << c.what;
    }
}

// The room the panel has from its fixed edge to 8 points inside the far edge of its screen's area:
// past that its content scrolls.
TEST(PanelPlacement, RoomToTheFarEdgeOfTheArea) {
    struct Case {
        const char* what;
        PanelRect icon;
        PanelRect area;
        double expected;
    };
    const double none = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases = {
        {"bar at the top of a 1000-point screen", {1500, 14, 0, 0}, {0, 28, 1600, 972}, 1000 - 34 - 8},
        {"bar at the top of a laptop", {1300, 3, 22, 22}, {0, 28, 1366, 740}, 768 - 34 - 8},
        {"bar at the bottom", {1500, 980, 0, 0}, {0, 0, 1600, 960}, 954 - 8},
        {"no screen", {0, 0, 0, 0}, {}, none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(placePanel({c.icon, c.area}, {400, 300}).maxHeight, c.expected) << c.what;
}

TEST(PanelModel, OpenShowsFadesInAndAcknowledgesStoppedPorts) {
    PanelFixture f;
    f.store->downWatchedPorts = std::set<int64_t>{5432};
    f.toggle();
    EXPECT_TRUE(f.panel->isVisible());
    EXPECT_EQ(f.calls, (std::vector<std::string>{"front", "fade 1 120"}));
    EXPECT_EQ(f.frames.back(), (PanelRect{811, 36, 400, 300}));
    EXPECT_TRUE(f.store->isMenuOpen.get());
    EXPECT_TRUE(f.store->downWatchedPorts.get().empty());
}

TEST(PanelModel, CloseFadesThenOrdersOut) {
    PanelFixture f;
    f.toggle();
    f.calls.clear();
    f.toggle();
    EXPECT_TRUE(f.panel->isClosing());
    EXPECT_FALSE(f.store->isMenuOpen.get());
    EXPECT_EQ(f.calls, (std::vector<std::string>{"fade 0 100"}));
    f.executor.advance(99ms);
    EXPECT_TRUE(f.panel->isVisible());
    f.executor.advance(1ms);
    EXPECT_FALSE(f.panel->isVisible());
    EXPECT_FALSE(f.panel->isClosing());
    EXPECT_EQ(f.calls.back(), "out");
}

// The click that closes a popup (outside it, on the icon) is followed by that icon's own toggle.
TEST(PanelModel, ToggleWithinTheGuardAfterACloseDoesNothing) {
    struct Case {
        const char* what;
        std::chrono::milliseconds after;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"during the fade", 50ms, false},
        {"right after the fade", 150ms, false},
        {"at the guard", 250ms, false},
        {"past the guard", 251ms, true},
    };
    for (const auto& c : cases) {
        PanelFixture f;
        f.toggle();
        f.panel->windowHidden(); // closed by a click outside
        f.executor.advance(c.after);
        f.toggle();
        EXPECT_EQ(f.panel->isVisible() && !f.panel->isClosing(), c.opens) << c.what;
        EXPECT_EQ(f.store->isMenuOpen.get(), c.opens) << c.what;
    }
}

// A tray may tell of one click twice, a few milliseconds apart: the second, taken within the toggle
// guard's time after the first, is the same click, and the panel that click opened stays open (or,
// after a close, stays closed, as the guard has it).
TEST(PanelModel, ASecondIconActivationWithinOneClickIsTheSameClick) {
    struct Case {
        const char* what;
        bool openFirst; // the first activation finds the panel open, and closes it
        std::chrono::milliseconds after;
        bool shownAfter;
    };
    const std::vector<Case> cases = {
        {"opened, again 5 ms later", false, 5ms, true},
        {"opened, again within the guard", false, 249ms, true},
        {"opened, again as a click of its own", false, 250ms, false},
        {"closed, again 5 ms later", true, 5ms, false},
        {"closed, again as a click of its own past the guard", true, 300ms, true},
    };
    for (const auto& c : cases) {
        PanelFixture f;
        if (c.openFirst) {
            f.toggle();
            f.executor.advance(1s);
        }
        const auto activate = [&] {
            if (!f.panel->takeIconActivation()) return;
            f.toggle();
            f.panel->iconActivationHandled();
        };
        activate();
        f.executor.advance(c.after);
        activate();
        f.executor.advance(1s); // the fade is over
        EXPECT_EQ(f.panel->isVisible(), c.shownAfter) << c.what;
    }
}

TEST(PanelModel, OpeningDuringTheFadeKeepsThePanel) {
    PanelFixture f;
    f.toggle();
    f.panel->close();
    f.executor.advance(50ms);
    f.panel->open(f.anchor());
    f.calls.clear();
    f.executor.advance(1s);
    EXPECT_TRUE(f.panel->isVisible());
    EXPECT_FALSE(f.panel->isClosing());
    EXPECT_EQ(f.panel->opacity(), 1);
    EXPECT_TRUE(f.calls.empty()) << f.calls.front();
}

TEST(PanelModel, ResizeKeepsTheAnchoredEdge) {
    PanelFixture f;
    f.toggle();
    f.panel->resize({400, 500});
    EXPECT_EQ(f.frames.back(), (PanelRect{811, 36, 400, 500}));
    f.panel->resize({0, 200}); // ignored
    f.panel->resize({400, 500});
    EXPECT_EQ(f.frames.size(), 2u);

    PanelFixture up;
    up.panel->togglePanel({{1890, 1050, 22, 22}, {0, 0, 1920, 1040}});
    up.panel->resize({400, 100});
    EXPECT_EQ(up.frames.back(), (PanelRect{1512, 934, 400, 100}));

    // Placed while its content still reported a narrower size, then grown to full width at the
    // screen's right edge: it moves in rather than reach past the edge.
    PanelFixture narrow;
    narrow.panel->resize({292, 200});
    narrow.panel->togglePanel({{1920, 0, 0, 0}, {0, 0, 1920, 1040}});
    EXPECT_EQ(narrow.frames.back(), (PanelRect{1620, 6, 292, 200}));
    narrow.panel->resize({400, 200});
    EXPECT_EQ(narrow.frames.back(), (PanelRect{1512, 6, 400, 200}));
}

TEST(PanelModel, InactiveAppClosesThePanelAfter300ms) {
    PanelFixture f;
    f.toggle();
    f.panel->applicationActive(false);
    f.executor.advance(200ms);
    f.panel->applicationActive(true); // back in time: stays open
    f.executor.advance(1s);
    EXPECT_FALSE(f.panel->isClosing());
    f.panel->applicationActive(false);
    f.executor.advance(299ms);
    EXPECT_FALSE(f.panel->isClosing());
    f.executor.advance(1ms);
    EXPECT_TRUE(f.panel->isClosing());
    EXPECT_FALSE(f.store->isMenuOpen.get());
}
