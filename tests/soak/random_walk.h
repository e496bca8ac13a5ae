#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace quaymark::test {

// A visible window of the app, as the X server sees it.
struct AppWindow {
    std::string id;
    std::string title;
    int x = 0, y = 0, width = 0, height = 0;
};

// The app's windows that are mapped now: the main window, the panel, and whatever else it shows
// (menus, tooltips, the settings window, dialogs).
std::vector<AppWindow> appWindows();

// A seeded random walk of user input over the app's main window and panel: pointer moves and
// clicks anywhere on them (pages, tiles, cards, rows and their hover actions, the sidebar, the
// toolbar, the palette), secondary clicks, the wheel, the keys the app answers (Esc, arrows,
// Return, k, o, t, Ctrl+K, Ctrl+R, Ctrl+0, Ctrl+,), typing into the search fields, the tray
// item, and closing and reopening the window. Anything else the app opens (a menu, a dialog,
// the settings window) is closed again before the walk goes on, so it never quits the app.
class RandomWalk {
  public:
    struct Hooks {
        std::function<void()> toggleTrayItem; // a click on the tray icon
        std::function<void()> reopenWindow;   // starting the app again, which shows its window
    };

    RandomWalk(uint64_t seed, Hooks hooks);

    // One step; what it did is kept for the report.
    void step();
    std::mt19937_64& random() { return random_; }
    // The last steps, oldest first.
    std::string recent() const;
    int steps() const { return steps_; }

  private:
    int pick(int below);
    void note(std::string what);
    void clickIn(const AppWindow& window, int button);
    void typeInSearch(const AppWindow& window, bool panel);

    std::mt19937_64 random_;
    Hooks hooks_;
    std::chrono::steady_clock::time_point start_;
    bool trace_; // every step on standard error as it happens (QUAYMARK_SOAK_TRACE)
    std::deque<std::string> recent_;
    std::string lastForeign_;
    int foreignSteps_ = 0;
    int steps_ = 0;
};

} // namespace quaymark::test
