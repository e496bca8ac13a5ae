#include "random_walk.h"

#include "support/run_program.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>

namespace quaymark::test {

namespace {

constexpr size_t kRecentSteps = 40;
const char* const kXdotool = "/usr/bin/xdotool";

// Bounded, so a display that stops answering ends the step instead of the soak.
std::string xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"10", kXdotool});
    return runProgram("/usr/bin/timeout", arguments).out;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

bool isMainWindow(const AppWindow& window) {
    static const std::regex pages(
        "^(Overview|All Ports|Web|Databases & Services|Other|Watched|Stacks|Sites|Activity)$");
    return std::regex_match(window.title, pages);
}

bool isPanel(const AppWindow& window) {
    return window.title == "Quaymark panel";
}

// The panel's footer row, whose menu holds Quit, takes no clicks: a menu the app opens only after
// the walk has looked for one could otherwise take the next click on an item that ends the app.
constexpr int kPanelFooterHeight = 40;

int clickableHeight(const AppWindow& window) {
    return isPanel(window) ? std::max(1, window.height - kPanelFooterHeight) : window.height;
}

// The keys the app answers somewhere, in xdotool's names.
const std::vector<std::string> kKeys = {
    "Escape", "Up", "Down",   "Up",     "Down",   "Left",       "Right",     "Return",        "k",
    "o",      "t",  "ctrl+k", "ctrl+r", "ctrl+0", "ctrl+comma", "BackSpace", "ctrl+BackSpace"};
// What gets typed into a search field: matches, numbers, nothing that matches.
const std::vector<std::string> kTexts = {"node", "30", "app1", "xyz", "a", "web", "kill", "go to"};

} // namespace

std::vector<AppWindow> appWindows() {
    const auto ids = lines(xdotool({"search", "--onlyvisible", "--class", "quaymark"}));

    std::vector<AppWindow> windows;
    for (const auto& id : ids) {
        if (id.empty()) continue;
        AppWindow window;
        window.id = id;
        const auto name = lines(xdotool({"getwindowname", id}));
        window.title = name.empty() ? "" : name.front();
        for (const auto& line : lines(xdotool({"getwindowgeometry", "--shell", id}))) {
            const auto equals = line.find('=');
            if (equals == std::string::npos) continue;
            const std::string key = line.substr(0, equals);
            const int value = std::atoi(line.c_str() + equals + 1);
            if (key == "X") window.x = value;
            if (key == "Y") window.y = value;
            if (key == "WIDTH") window.width = value;
            if (key == "HEIGHT") window.height = value;
        }
        // A window that went between the two questions has no size.
        if (window.width > 1 && window.height > 1) windows.push_back(window);
    }
    return windows;
}

RandomWalk::RandomWalk(uint64_t seed, Hooks hooks)
    : random_(seed), hooks_(std::move(hooks)), start_(std::chrono::steady_clock::now()),
      trace_(std::getenv("QUAYMARK_SOAK_TRACE") != nullptr) {}

int RandomWalk::pick(int below) {
    return static_cast<int>(std::uniform_int_distribution<int>(0, below - 1)(random_));
}

void RandomWalk::note(std::string what) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
    what = std::to_string(elapsed.count()) + " ms: " + what;
    recent_.push_back("step " + std::to_string(steps_) + " at " + what);
    if (trace_) std::fprintf(stderr, "soak: %s\n", recent_.back().c_str());
    if (recent_.size() > kRecentSteps) recent_.pop_front();
}

std::string RandomWalk::recent() const {
    std::string out;
    for (const auto& line : recent_)
        out += "  " + line + "\n";
    return out;
}

void RandomWalk::clickIn(const AppWindow& window, int button) {
    const int x = window.x + pick(window.width), y = window.y + pick(clickableHeight(window));
    xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", std::to_string(button)});
    note("click " + std::to_string(button) + " on " + window.title + " at " + std::to_string(x - window.x) +
         "," + std::to_string(y - window.y));
}

void RandomWalk::typeInSearch(const AppWindow& window, bool panel) {
    // The panel's search bar runs along its top; the window's search field sits at the trailing
    // end of its toolbar, before two or three buttons.
    const int x =
        panel ? window.x + 40 + pick(window.width - 140) : window.x + window.width - 120 - pick(220);
    const int y = panel ? window.y + 27 : window.y + 18;
    const std::string& text = kTexts[static_cast<size_t>(pick(static_cast<int>(kTexts.size())))];
    xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
    xdotool({"type", "--delay", "15", text});
    note("type \"" + text + "\" into " + window.title);
}

void RandomWalk::step() {
    ++steps_;
    const auto windows = appWindows();
    const AppWindow* main = nullptr;
    const AppWindow* panel = nullptr;
    std::string foreign;
    for (const auto& window : windows) {
        if (isMainWindow(window))
            main = &window;
        else if (isPanel(window))
            panel = &window;
        else
            foreign += (foreign.empty() ? "" : ", ") + window.id + " \"" + window.title + "\"";
    }

    // A menu, a dialog or another window: closed before anything else, so no random click ever
    // lands on a menu's Quit.
    if (!foreign.empty()) {
        foreignSteps_ = foreign == lastForeign_ ? foreignSteps_ + 1 : 0;
        lastForeign_ = foreign;
        if (foreignSteps_ < 2) {
            xdotool({"key", "Escape"});
            note("Escape for " + foreign);
            return;
        }
        for (const auto& window : windows)
            if (!isMainWindow(window) && !isPanel(window))
                xdotool({"windowactivate", window.id, "key", "--clearmodifiers", "alt+F4"});
        note("closed " + foreign);
        return;
    }
    lastForeign_.clear();

    const AppWindow* shown = panel && (!main || pick(2) == 0) ? panel : main;
    const int action = pick(100);
    if (!shown) {
        // Nothing is on screen: bring something back.
        if (action < 50) {
            hooks_.toggleTrayItem();
            note("tray item (nothing shown)");
        } else {
            hooks_.reopenWindow();
            note("reopen the window (nothing shown)");
        }
        return;
    }
    if (action < 18) {
        const int x = shown->x + pick(shown->width), y = shown->y + pick(shown->height);
        xdotool({"mousemove", std::to_string(x), std::to_string(y)});
        note("hover " + shown->title + " at " + std::to_string(x - shown->x) + "," +
             std::to_string(y - shown->y));
    } else if (action < 38) {
        clickIn(main ? *main : *shown, 1);
    } else if (action < 50) {
        clickIn(*shown, 1);
    } else if (action < 54) {
        clickIn(*shown, 3);
    } else if (action < 58) {
        const int x = shown->x + pick(shown->width), y = shown->y + pick(shown->height);
        const std::string button = pick(2) ? "4" : "5";
        xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "--repeat", "3", button});
        note("wheel " + button + " on " + shown->title);
    } else if (action < 76) {
        const std::string& key = kKeys[static_cast<size_t>(pick(static_cast<int>(kKeys.size())))];
        xdotool({"key", "--clearmodifiers", key});
        note("key " + key);
    } else if (action < 81) {
        typeInSearch(*shown, shown == panel);
    } else if (action < 89) {
        hooks_.toggleTrayItem();
        note("tray item");
    } else if (action < 91) {
        if (main) {
            xdotool({"windowactivate", main->id, "key", "--clearmodifiers", "alt+F4"});
            note("close the window");
        }
    } else if (action < 95) {
        if (main) {
            xdotool({"key", "--clearmodifiers", "ctrl+0"});
            note("key ctrl+0");
        } else {
            hooks_.reopenWindow();
            note("reopen the window");
        }
    } else {
        const AppWindow& target = main ? *main : *shown;
        const int x = target.x + pick(target.width), y = target.y + pick(clickableHeight(target));
        xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "--repeat", "2", "1"});
        note("double click on " + target.title);
    }
}

} // namespace quaymark::test
