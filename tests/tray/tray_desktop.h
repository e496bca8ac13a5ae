#pragma once

#include "support/patience.h"
#include "support/temp_dir.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quaymark::test {

// True when the tests run on their own bus and X server with a window manager to start (see
// startDesktop); windowManagerUp says whether it came up.
extern bool hasDesktop;
extern bool windowManagerUp;

// Starts an X server (Xvfb, which picks a free display itself) and a window manager (openbox) for
// this process and its children, given a private session bus. A machine with the tools but a
// desktop that does not come up fails the tests; a machine without them skips them.
void startDesktop(bool privateBus);
void stopDesktop();
// Waits for the window manager to announce itself; false at once when its process ended (then
// reaped, and the pid set to -1).
bool waitForWindowManager(pid_t& windowManager);

// Polls the condition until it holds or the deadline passes; whether it held.
bool waitUntil(const std::function<bool()>& condition, std::chrono::seconds deadline = kPatience);

// Whether a window whose title matches the pattern is mapped.
bool windowShown(const std::string& titlePattern);
inline bool panelShown() {
    return windowShown("^Quaymark panel$");
}
// The main window is titled by the page it shows.
inline bool mainWindowShown() {
    return windowShown("^(Overview|All Ports|Web|Databases & Services|Other|Watched|Stacks|Sites|Activity)$");
}

// The fake tray of tests/support, on the session bus.
class FakeWatcher {
  public:
    FakeWatcher();
    ~FakeWatcher();
    QStringList items() const;
    // A click of its own on the icon: it comes a moment after whatever came before, as a hand's
    // next click does, so the app never takes it for the same click told twice.
    void activate(int index = 0) const;
    // The same for the tray's other buttons: a middle click ("SecondaryActivate") and a right click
    // on an item with no menu ("ContextMenu").
    void press(const QString& method, int index = 0) const;
    // One click told twice at once, as waybar tells of some.
    void activateTwiceForOneClick(int index = 0) const;
    QString toolTip(int index = 0) const;
    // The item's Menu property, what a tray opens on a right click; empty when it has none.
    QString menuPath(int index = 0) const;

  private:
    pid_t pid_ = -1;
};

// The built app in a home of its own; extraEnvironment ("NAME=value") comes on top of the home's.
class TrayApp {
  public:
    explicit TrayApp(const std::vector<std::string>& arguments = {}, const std::string& defaultsJson = "",
                     std::vector<std::string> extraEnvironment = {});
    ~TrayApp();
    // Runs the executable once more in the same home, to its end, killing it after the limit; its
    // exit status (128 and up for a signal).
    int runAgain(const std::vector<std::string>& arguments,
                 std::chrono::seconds limit = std::chrono::seconds(60)) const;
    // The exit status once it ended on its own; -1 while it runs.
    int exitStatus();
    // Ends it as a quit signal does, waiting a while for it to finish (killing it after that).
    void stop(std::chrono::seconds patience = std::chrono::seconds(10));
    const TempDir& home() const { return home_; }
    pid_t pid() const { return pid_; }
    // What the app has written to standard error so far.
    std::string standardError() const;

  private:
    std::vector<std::string> environment() const;
    TempDir home_;
    std::vector<std::string> extraEnvironment_;
    pid_t pid_ = -1;
    int status_ = -1;
};

} // namespace quaymark::test
