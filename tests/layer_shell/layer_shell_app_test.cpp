#include "support/listener_process.h"
#include "sway_desktop.h"
#include "tray_desktop.h"

#include "support/temp_dir.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace quaymark::test;

namespace {

const char* kNoWindowAtLaunch = R"({"showWindowAtLaunch": false})";

#define REQUIRE_COMPOSITOR()                                                                                 \
    if (!hasCompositor) GTEST_SKIP() << "sway, grim, wtype or a private bus is missing";                     \
    ASSERT_TRUE(compositorUp) << "sway did not come up"

// The colour on the screen at the point, as "r g b"; empty when it cannot be read.
std::string pixelAt(int x, int y) {
    std::string ppm;
    if (runClient("/usr/bin/grim",
                  {"-g", std::to_string(x) + "," + std::to_string(y) + " 1x1", "-t", "ppm", "-"},
                  &ppm) != 0 ||
        ppm.size() < 3)
        return {};
    const auto* rgb = reinterpret_cast<const unsigned char*>(ppm.data() + ppm.size() - 3);
    return std::to_string(rgb[0]) + " " + std::to_string(rgb[1]) + " " + std::to_string(rgb[2]);
}

// Whether the screen shows anything but the empty desktop at the point.
bool drawnAt(int x, int y) {
    static const std::string desktop = pixelAt(0, kScreenHeight - 1); // read before anything shows
    const std::string shown = pixelAt(x, y);
    return !shown.empty() && shown != desktop;
}

// The panel's search bar, in the top-right corner: 8 points from the right edge, 6 below the top.
bool panelShown() {
    return drawnAt(kScreenWidth - 8 - 60, 6 + 10 + 17);
}
bool panelGone() {
    return !panelShown();
}

// The lowest row of the screen's column x where anything but the empty desktop shows; -1 for none.
int lowestDrawnAt(int x) {
    std::string ppm;
    if (runClient("/usr/bin/grim",
                  {"-g", std::to_string(x) + ",0 1x" + std::to_string(kScreenHeight), "-t", "ppm", "-"},
                  &ppm) != 0)
        return -1;
    const std::string pixels = ppm.substr(ppm.size() - 3 * size_t(kScreenHeight));
    const std::string desktop = pixels.substr(pixels.size() - 3);
    for (int y = kScreenHeight - 1; y >= 0; --y)
        if (pixels.compare(3 * size_t(y), 3, desktop) != 0) return y;
    return -1;
}

// The lowest drawn pixel of the column once two readings half a second apart agree and `good`
// holds: on a busy machine the panel may still be filtering or growing when first seen.
int settledLowest(
    int column, const std::function<bool(int)>& good = [](int) { return true; }) {
    int lowest = -1;
    waitUntil([&] {
        const int seen = lowestDrawnAt(column);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return (lowest = lowestDrawnAt(column)) == seen && good(lowest);
    });
    return lowest;
}

// Settings with no window at launch and one stored list, as the store keeps it.
std::string settingsWithList(const std::string& key, const std::string& list) {
    const QByteArray data = QByteArray::fromStdString(list).toBase64();
    return R"({"showWindowAtLaunch": false, ")" + key + R"(": {"$data": ")" + data.toStdString() + R"("}})";
}

// Settings holding so many stacks that the panel is taller than the screen.
std::string manyStacks() {
    std::string stacks;
    for (int i = 10; i < 30; ++i)
        stacks += std::string(stacks.empty() ? "" : ",") + R"({"id":"5D1B6A1E-0000-4000-8000-0000000000)" +
                  std::to_string(i) + R"(","name":"stack )" + std::to_string(i) +
                  R"(","commands":[{"args":"npm run dev","cwd":"/tmp"}]})";
    return settingsWithList("stacks", "[" + stacks + "]");
}

// Settings holding one event of a port that stopped a moment ago, so that the panel shows its
// "Recent" row from the start instead of gaining it when the first of the machine's other
// listeners comes or goes.
std::string aRecentEvent() {
    const long long sinceReference = static_cast<long long>(std::time(nullptr)) - 978307200 - 5;
    const std::string events = R"([{"id":"5D1B6A1E-0000-4000-8000-000000000001","date":)" +
                               std::to_string(sinceReference) +
                               R"(,"port":5999,"pid":999999,"name":"earlier","started":false}])";
    return settingsWithList("events", events);
}

// The test's pointer at the point: a left or right click there, or only resting there ("move").
bool pointer(int x, int y, const char* action = "left") {
    return runClient(QUAYMARK_VIRTUAL_CLICK,
                     {std::to_string(x), std::to_string(y), std::to_string(kScreenWidth),
                      std::to_string(kScreenHeight), action}) == 0;
}

// A click of the test's pointer in the middle of the screen's left half, far from the panel.
bool clickOutside() {
    return pointer(100, kScreenHeight / 2);
}

// Opens the panel from the tray icon; a press right after a close may be taken as part of it. Each
// press is given the whole patience: a press while a slow first opening is still under way would
// close the panel as it shows.
bool openPanel(const FakeWatcher& watcher) {
    for (int tries = 0; tries < 3; ++tries) {
        watcher.activate();
        if (waitUntil(panelShown)) return true;
    }
    return false;
}

// The app's icon reached the tray's watcher.
bool iconRegistered(const FakeWatcher& watcher) {
    return waitUntil([&] { return !watcher.items().isEmpty(); }, std::chrono::seconds(60));
}

} // namespace

TEST(LayerShellApp, PanelOpensInTheTraysCornerAndEscTheIconOrAClickOutsideClosesIt) {
    REQUIRE_COMPOSITOR();
    ASSERT_FALSE(drawnAt(0, 0)); // the empty desktop
    FakeWatcher watcher;
    TrayApp app({}, kNoWindowAtLaunch, swaySession());
    ASSERT_TRUE(iconRegistered(watcher)) << "the icon did not register\n" << app.standardError();

    ASSERT_TRUE(openPanel(watcher)) << app.standardError();
    // A layer surface against the top and right edges, not a window the compositor places.
    EXPECT_FALSE(drawnAt(kScreenWidth / 2, kScreenHeight / 2));
    EXPECT_FALSE(drawnAt(kScreenWidth - 4, 33));
    EXPECT_EQ(runClient("/usr/bin/wtype", {"-k", "Escape"}), 0);
    EXPECT_TRUE(waitUntil(panelGone)) << "Esc did not close the panel";

    ASSERT_TRUE(openPanel(watcher));
    watcher.activate();
    EXPECT_TRUE(waitUntil(panelGone)) << "the icon did not close the panel";

    // The compositor tells of no click outside a layer surface; the panel's clear layer takes it.
    ASSERT_TRUE(openPanel(watcher));
    EXPECT_TRUE(clickOutside());
    EXPECT_TRUE(waitUntil(panelGone)) << "a click outside did not close the panel";
    EXPECT_EQ(app.exitStatus(), -1);
}

// Launched without its window (as at login), the app's first window is the panel: a click outside
// closes it from its very first opening on. Taller than its screen, the panel reaches down to the
// screen's edge each time it opens, not only as far as a window below the pointer's last place would.
TEST(LayerShellApp, AFirstOpeningClosesOnAClickOutsideAndATallPanelTakesTheWholeRoomEachTime) {
    REQUIRE_COMPOSITOR();
    FakeWatcher watcher;
    TrayApp app({}, manyStacks(), swaySession());
    ASSERT_TRUE(iconRegistered(watcher)) << "the icon did not register\n" << app.standardError();
    const int column = kScreenWidth - 8 - 60;

    ASSERT_TRUE(openPanel(watcher)) << app.standardError();
    const int first = settledLowest(column, [](int y) { return y > kScreenHeight - 30; });
    EXPECT_GT(first, kScreenHeight - 30) << "the first opening stops short of the screen's edge";

    // Closed by a click in the middle of the screen, where the pointer then rests.
    EXPECT_TRUE(clickOutside());
    ASSERT_TRUE(waitUntil(panelGone)) << "a click outside did not close the first opening";
    ASSERT_TRUE(openPanel(watcher));
    int again = -1;
    waitUntil([&] { return std::abs((again = lowestDrawnAt(column)) - first) <= 1; });
    EXPECT_NEAR(again, first, 1) << "opened again, the panel is cut short";
    EXPECT_EQ(app.exitStatus(), -1);
}

// Only the panel keeps its clicks: one in the gap above it (where a bar's clock, or the tray icon
// that would open it again, would be) closes it as one far away does.
TEST(LayerShellApp, AClickAnywhereButOnThePanelClosesIt) {
    REQUIRE_COMPOSITOR();
    FakeWatcher watcher;
    TrayApp app({}, kNoWindowAtLaunch, swaySession());
    ASSERT_TRUE(iconRegistered(watcher)) << "the icon did not register\n" << app.standardError();
    const std::pair<int, int> outside[] = {
        {kScreenWidth - 100, 2}, {kScreenWidth - 300, 4}, {kScreenWidth - 4, 2}};
    for (const auto& [x, y] : outside) {
        ASSERT_TRUE(openPanel(watcher)) << app.standardError();
        EXPECT_TRUE(pointer(x, y));
        EXPECT_TRUE(waitUntil(panelGone)) << "a click at " << x << "," << y << " left the panel open";
    }
    EXPECT_EQ(app.exitStatus(), -1);
}

// Whether anything but the empty desktop shows in the rectangle.
bool drawnIn(int x, int y, int width, int height) {
    std::string ppm, corner;
    const std::string region = std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) +
                               "x" + std::to_string(height);
    const size_t size = 3 * size_t(width) * size_t(height);
    if (runClient("/usr/bin/grim", {"-g", region, "-t", "ppm", "-"}, &ppm) != 0 ||
        runClient("/usr/bin/grim",
                  {"-g", "0," + std::to_string(kScreenHeight - 1) + " 1x1", "-t", "ppm", "-"},
                  &corner) != 0 ||
        ppm.size() < size || corner.size() < 3)
        return false;
    const std::string desktop = corner.substr(corner.size() - 3);
    for (size_t i = ppm.size() - size; i < ppm.size(); i += 3)
        if (ppm.compare(i, 3, desktop) != 0) return true;
    return false;
}

// Whether anything shows in the strip under the panel's bottom row, where the popups of its rows
// and footer reach.
bool drawnUnder(int bottom) {
    return drawnIn(880, bottom + 6, 385, 60);
}

// Whether a process of this one may listen on the loopback's port.
bool portFree(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool free = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) close(fd);
    return free;
}

// The panel's popups (the tooltips of its controls, the gear's menu, a row's "…" menu and a submenu
// of it, a right click's menu) open beside their controls as popups of the layer surface, or of
// such a popup, and close again; the app lives through each, and the panel still toggles after. The
// row is an nginx's on port 443 with a Valet site, whose menu has the sites' submenu.
TEST(LayerShellApp, ThePanelsPopupsOpenBesideTheirControlsAndTheAppLives) {
    REQUIRE_COMPOSITOR();
    TempDir folders;
    const bool sites = portFree(443);
    std::filesystem::create_directories(folders / "parked/shop");
    std::filesystem::copy_file(QUAYMARK_OUT_DIR "/test_listener", folders / "nginx");
    ListenerProcess server({sites ? "127.0.0.1:443" : "127.0.0.1:0"}, folders.path(), folders / "nginx");
    FakeWatcher watcher;
    TrayApp app({}, aRecentEvent(), swaySession());
    app.home().write(".config/valet/config.json",
                     R"({"paths": [")" + (folders / "parked").string() + R"("], "tld": "test"})");
    ASSERT_TRUE(iconRegistered(watcher)) << "the icon did not register\n" << app.standardError();
    ASSERT_TRUE(openPanel(watcher)) << app.standardError();
    // The listener's row alone, the first under its section title; the footer is the panel's last row.
    ASSERT_EQ(runClient("/usr/bin/wtype", {std::to_string(server.ports()[0])}), 0);
    // Measured once the filter has taken, and again, settled, before each popup.
    int bottom = settledLowest(kScreenWidth - 20, [](int y) { return y < kScreenHeight - 120; });
    const int row = 143, left = kScreenWidth - 8 - 400;
    struct Step {
        const char* what;
        int x, y;           // y from the panel's footer when negative
        const char* action; // "rest": the pointer stays there a while, then goes
    };
    const Step steps[] = {
        {"the gear's tooltip", left + 22, -19, "rest"},
        {"the hot-key button's tooltip", kScreenWidth - 60, -19, "rest"},
        {"the gear's menu", left + 22, -19, "left"},
        {"the row's \"…\" menu", left + 290, row, "left"},
        {"the row's right-click menu", left + 128, row, "right"},
    };
    for (const Step& step : steps) {
        bottom = settledLowest(kScreenWidth - 20);
        ASSERT_LT(bottom, kScreenHeight - 120) << "the panel is too tall to see its popups under it";
        const bool tooltip = std::string(step.action) == "rest";
        std::thread resting; // a tooltip shows while the pointer rests, and goes as it leaves
        if (tooltip)
            resting = std::thread([&] { pointer(step.x, bottom + step.y, step.action); });
        else
            ASSERT_TRUE(pointer(step.x, step.y < 0 ? bottom + step.y : step.y, step.action));
        EXPECT_TRUE(waitUntil([&] { return drawnUnder(bottom); })) << step.what << " did not show";
        if (tooltip) {
            resting.join();
            pointer(left + 200, 33, "move"); // over the search field, which has none
        } else
            runClient("/usr/bin/wtype", {"-k", "Escape"});
        ASSERT_EQ(app.exitStatus(), -1) << step.what << " ended the app\n" << app.standardError();
        EXPECT_TRUE(waitUntil([&] { return !drawnUnder(bottom); })) << step.what << " did not close";
    }
    if (sites) {
        // The sites' item is the third from the end of the row's menu (Reveal Folder and Save as
        // Stack follow); Right opens its submenu, Left closes it, and Esc the menu.
        bottom = settledLowest(kScreenWidth - 20);
        ASSERT_TRUE(pointer(left + 290, row));
        ASSERT_TRUE(waitUntil([&] { return drawnUnder(bottom); }));
        runClient("/usr/bin/wtype", {"-k", "Up", "-k", "Up", "-k", "Up"});
        // The submenu shows within the menu's column, under the row (whose uptime changes).
        const auto menuColumn = [&] {
            std::string ppm;
            const std::string region = std::to_string(left) + "," + std::to_string(row + 15) + " 400x" +
                                       std::to_string(kScreenHeight - row - 15);
            return runClient("/usr/bin/grim", {"-g", region, "-t", "ppm", "-"}, &ppm) == 0 ? ppm : "";
        };
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const std::string menu = menuColumn();
        runClient("/usr/bin/wtype", {"-k", "Right"});
        EXPECT_TRUE(waitUntil([&] { return menuColumn() != menu; })) << "the submenu did not show";
        ASSERT_EQ(app.exitStatus(), -1) << "the submenu ended the app\n" << app.standardError();
        runClient("/usr/bin/wtype", {"-k", "Left"});
        EXPECT_TRUE(waitUntil([&] { return menuColumn() == menu; })) << "the submenu did not close";
        runClient("/usr/bin/wtype", {"-k", "Escape"});
        EXPECT_TRUE(waitUntil([&] { return !drawnUnder(bottom); })) << "the row's menu did not close";
    } else {
        fprintf(stderr, "port 443 is taken: the submenu was not tried\n");
    }
    watcher.activate();
    EXPECT_TRUE(waitUntil(panelGone)) << "the icon did not close the panel";
    EXPECT_TRUE(openPanel(watcher));
    EXPECT_EQ(app.exitStatus(), -1);
}

// The screen as grim reads it: rows of RGB pixels.
std::string screenPixels() {
    std::string ppm;
    if (runClient("/usr/bin/grim", {"-t", "ppm", "-"}, &ppm) != 0) return {};
    const size_t size = 3 * size_t(kScreenWidth) * size_t(kScreenHeight);
    return ppm.size() < size ? std::string() : ppm.substr(ppm.size() - size);
}

// The smallest rectangle holding every pixel that differs between two readings, below row `top`.
QRect changedBelow(const std::string& before, const std::string& after, int top) {
    QRect changed;
    for (int y = top; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const size_t at = 3 * (size_t(y) * kScreenWidth + size_t(x));
            if (before.compare(at, 3, after, at, 3) != 0) changed |= QRect(x, y, 1, 1);
        }
    return changed;
}

// The rectangle's pixels as grim reads them; empty when they cannot be read.
std::string pixelsIn(int x, int y, int width, int height) {
    std::string ppm;
    const std::string region = std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) +
                               "x" + std::to_string(height);
    return runClient("/usr/bin/grim", {"-g", region, "-t", "ppm", "-"}, &ppm) == 0 ? ppm : "";
}

// A row's right-click menu closes with Esc and the pointer then leaves the panel: the row's hover
// (its background and actions) goes with the pointer.
TEST(LayerShellApp, AfterARowsMenuClosesWithEscItsHoverGoesWithThePointer) {
    REQUIRE_COMPOSITOR();
    TempDir folders;
    ListenerProcess first({"127.0.0.1:0"}, folders.path());
    ListenerProcess second({"127.0.0.1:0"}, folders.path());
    FakeWatcher watcher;
    TrayApp app({}, aRecentEvent(), swaySession());
    ASSERT_TRUE(iconRegistered(watcher)) << "the icon did not register\n" << app.standardError();
    ASSERT_TRUE(openPanel(watcher)) << app.standardError();
    // The two listeners' rows alone, named after their folder; the first is the selected one.
    ASSERT_EQ(runClient("/usr/bin/wtype", {folders.path().filename().string()}), 0);
    const int bottom = settledLowest(kScreenWidth - 20, [](int y) { return y < kScreenHeight - 170; });
    const int row = 143 + 50, left = kScreenWidth - 8 - 400;
    // Where the second row's actions show while it is hovered, between its texts and its port.
    const auto actions = [&] { return pixelsIn(left + 220, row - 12, 100, 24); };
    const std::string idle = actions();
    ASSERT_FALSE(idle.empty());
    // The pointer rests on the row while its menu opens and closes, then rests elsewhere.
    std::thread onRow([&] { pointer(left + 128, row, "rest"); });
    EXPECT_TRUE(waitUntil([&] { return actions() != idle; })) << "the row shows no hover";
    ASSERT_TRUE(pointer(left + 128, row, "right"));
    EXPECT_TRUE(waitUntil([&] { return drawnUnder(bottom); })) << "the row's menu did not show";
    runClient("/usr/bin/wtype", {"-k", "Escape"});
    EXPECT_TRUE(waitUntil([&] { return !drawnUnder(bottom); })) << "the row's menu did not close";
    std::thread away([&] { pointer(100, kScreenHeight / 2, "rest"); });
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_TRUE(actions() == idle) << "the row kept its hover with the pointer elsewhere";
    onRow.join();
    away.join();
    EXPECT_EQ(app.exitStatus(), -1);
}

// Whether sway shows a window of the given title.
bool swayShows(const std::string& title) {
    return swayMessage({"-t", "get_tree"}).find("\"name\": \"" + title + "\"") != std::string::npos;
}

// Where sway shows the content of the window of the given title; empty when it shows none.
QRect swayWindow(const std::string& title) {
    QRect found;
    const std::function<void(const QJsonObject&)> visit = [&](const QJsonObject& node) {
        if (node.value("name").toString().toStdString() == title) {
            const QJsonObject rect = node.value("rect").toObject(),
                              inside = node.value("window_rect").toObject();
            found = QRect(rect.value("x").toInt() + inside.value("x").toInt(),
                          rect.value("y").toInt() + inside.value("y").toInt(), inside.value("width").toInt(),
                          inside.value("height").toInt());
        }
        for (const char* children : {"nodes", "floating_nodes"})
            for (const QJsonValue child : node.value(children).toArray())
                visit(child.toObject());
    };
    visit(QJsonDocument::fromJson(QByteArray::fromStdString(swayMessage({"-t", "get_tree"}))).object());
    return found;
}

// The window's toolbar "…" sits near the screen's edge: its menu opens under it, its right edge at
// the button's, placed by the compositor once (not first by Qt, as on a screen where it guessed
// the window's place, and then again by the compositor, a menu's width or more to the left).
TEST(LayerShellApp, TheToolbarsMenuOpensUnderItsButton) {
    REQUIRE_COMPOSITOR();
    FakeWatcher watcher;
    TrayApp app({}, R"({"hasSeenWelcome": true})", swaySession());
    QRect window;
    ASSERT_TRUE(waitUntil([&] { return !(window = swayWindow("Overview")).isEmpty(); }))
        << "no window\n"
        << app.standardError();
    settledLowest(window.center().x());
    window = swayWindow("Overview"); // where sway put it once it has its title bar
    // The toolbar's "…", second from the window's trailing edge, in the middle of the toolbar.
    const QPoint button(window.right() - 45, window.top() + 22);
    const std::string before = screenPixels();
    ASSERT_FALSE(before.empty());
    // What changes in a band under the button, as wide as a menu either side of it, is the menu's
    // top: the page there holds still. A click that lands while the window is still coming in
    // can go by: click again only once the first has plainly not been taken.
    const QRect band(button.x() - 400, button.y() + 16, 440, 40);
    QRect menu;
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        ASSERT_TRUE(pointer(button.x(), button.y()));
        shown = waitUntil(
            [&] {
                menu = changedBelow(before, screenPixels(), band.top()) & band;
                return menu.width() > 100;
            },
            std::chrono::seconds(5));
    }
    ASSERT_TRUE(shown) << "the menu did not show; the window at " << window.x() << "," << window.y() << " "
                       << window.width() << "x" << window.height();
    EXPECT_GE(menu.right(), button.x()) << "the menu ends left of its button: " << menu.right();
    EXPECT_LE(menu.right(), button.x() + 16) << "the menu ends right of its button: " << menu.right();
    EXPECT_LE(menu.top(), band.top() + 10) << "the menu is not under its button: " << menu.top();
    runClient("/usr/bin/wtype", {"-k", "Escape"});
    EXPECT_EQ(app.exitStatus(), -1);
}

// A row's "…" sits near the panel's trailing edge, where its menu has no room to open rightwards:
// the menu opens under the button, its right edge at the button's (not beside the button, nor
// where Qt guessed the panel to be).
TEST(LayerShellApp, ARowsMenuOpensUnderItsButton) {
    REQUIRE_COMPOSITOR();
    TempDir folder;
    ListenerProcess server({"127.0.0.1:0"}, folder.path());
    FakeWatcher watcher;
    TrayApp app({}, kNoWindowAtLaunch, swaySession());
    ASSERT_TRUE(iconRegistered(watcher)) << "the icon did not register\n" << app.standardError();
    ASSERT_TRUE(openPanel(watcher)) << app.standardError();
    ASSERT_EQ(runClient("/usr/bin/wtype", {std::to_string(server.ports()[0])}), 0);
    settledLowest(kScreenWidth - 20, [](int y) { return y < kScreenHeight - 120; });
    // The pointer rests on the row's "…" (its buttons show under the pointer), then clicks it.
    const int left = kScreenWidth - 8 - 400, row = 143, button = left + 290;
    ASSERT_TRUE(pointer(button, row, "move"));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::string before = screenPixels();
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(pointer(button, row));
    QRect menu;
    // Under the button (26 points high, centred on the row), what the click changed is the menu.
    EXPECT_TRUE(waitUntil([&] {
        menu = changedBelow(before, screenPixels(), row + 14);
        return menu.height() > 100;
    })) << "the menu did not show";
    EXPECT_GE(menu.right(), button) << "the menu ends left of its button: " << menu.right();
    EXPECT_LE(menu.right(), button + 14) << "the menu ends right of its button: " << menu.right();
    EXPECT_LE(menu.top(), row + 20) << "the menu is not under its button: " << menu.top();
    runClient("/usr/bin/wtype", {"-k", "Escape"});
    EXPECT_EQ(app.exitStatus(), -1);
}

// The footer's window button, and Ctrl+0, close the panel and hand the keyboard to the main window
// they open: the keys typed next reach the window (Ctrl+, opens the settings from there), not the
// panel, which would keep them while it shows. Started by a launcher, the app holds the launcher's
// token, which Qt would spend on the window while the panel stays open over it.
TEST(LayerShellApp, TheWindowButtonAndCtrl0HandTheKeyboardToTheWindow) {
    REQUIRE_COMPOSITOR();
    ASSERT_FALSE(drawnAt(0, 0)); // the empty desktop, seen before any window covers it
    struct Way {
        const char* name;
        std::function<bool()> open;
    };
    const std::vector<Way> ways = {
        {"the window button",
         [] {
             // The footer where the panel ends once it has settled: first seen, it may still be
             // growing.
             const int footer = settledLowest(kScreenWidth - 20) - 19, left = kScreenWidth - 8 - 400;
             return pointer(left + 52, footer);
         }},
        {"Ctrl+0",
         [] {
             return runClient("/usr/bin/wtype", {"-M", "ctrl", "-k", "0", "-m", "ctrl"}) == 0;
         }},
    };
    for (const Way& way : ways) {
        FakeWatcher watcher;
        auto session = swaySession();
        session.push_back("XDG_ACTIVATION_TOKEN=from-the-launcher");
        TrayApp app({}, R"({"showWindowAtLaunch": false, "hasSeenWelcome": true})", session);
        ASSERT_TRUE(iconRegistered(watcher)) << way.name << ": the icon did not register\n"
                                             << app.standardError();
        ASSERT_TRUE(openPanel(watcher)) << way.name << "\n" << app.standardError();
        ASSERT_TRUE(way.open()) << way.name;
        ASSERT_TRUE(waitUntil([] { return swayShows("Overview"); })) << way.name << ": no window opened\n"
                                                                     << app.standardError();
        // Out of the panel's corner, so what shows there is the panel or the empty desktop.
        swayMessage({"[title=Overview] floating enable, resize set 600 300, move position 0 400"});
        EXPECT_TRUE(waitUntil(panelGone)) << way.name << ": the panel stayed open over the window";
        EXPECT_EQ(runClient("/usr/bin/wtype", {"-M", "ctrl", "-k", "comma", "-m", "ctrl"}), 0);
        EXPECT_TRUE(waitUntil([] { return swayShows("Quaymark Settings"); }))
            << way.name << ": the keys did not reach the window";
        EXPECT_EQ(app.exitStatus(), -1) << way.name;
    } // the app ends with its windows, leaving the desktop empty for the next way
}

// A shell of the user's choosing that cannot load leaves Qt's own to show the panel, not an app
// with no window at all.
TEST(LayerShellApp, AShellThatCannotLoadFallsBackToOneThatShowsThePanel) {
    REQUIRE_COMPOSITOR();
    FakeWatcher watcher;
    auto session = swaySession();
    session.push_back("QT_WAYLAND_SHELL_INTEGRATION=nonsense");
    TrayApp app({}, kNoWindowAtLaunch, session);
    ASSERT_TRUE(iconRegistered(watcher)) << "the icon did not register\n" << app.standardError();
    watcher.activate();
    // An ordinary window now, which sway places in the middle of the screen.
    EXPECT_TRUE(waitUntil([] { return drawnAt(kScreenWidth / 2, kScreenHeight / 2); }))
        << app.standardError();
    EXPECT_EQ(app.exitStatus(), -1);
}
