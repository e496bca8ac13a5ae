#pragma once

#include "platform/hot_key_back_end.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace quaymark {

class Defaults;
class Executor;
class MainViewModel;
class MainWindow;
class PortStore;
struct WindowParts;

// Owns the app's one main window: builds it on the first show(), brings it forward on every
// later one, and tells the store while it is shown. Closing only hides it, so its page, search
// and selection survive until the next show().
class MainWindowController : public QObject {
    Q_OBJECT
  public:
    // parts: what the window is made of. defaults: where the welcome flag and the window's frame
    // are kept; none keeps nothing.
    MainWindowController(Executor& executor, std::shared_ptr<PortStore> store, WindowParts parts,
                         Defaults* defaults = nullptr);
    ~MainWindowController() override;

    static constexpr const char* kFrameKey = "QuaymarkMainWindow";
    // A moved or resized window's frame is saved once it has kept still this long.
    static constexpr std::chrono::milliseconds kFrameSaveDelay{1000};
    static constexpr const char* kWelcomeKey = "hasSeenWelcome";
    // The room a window manager's title bar and borders take, unknown until the window shows.
    static constexpr int kTitleBarAllowance = 32;
    static constexpr int kBorderAllowance = 2;

    // Builds the window on first use and brings it to the front; refreshes once when it was hidden.
    void show();
    QWidget* window() const;
    MainWindow* mainWindow() const;

    // The global hot key's keys for the sidebar's footer, and whether the desktop took them; read
    // as it shows and after hotKeyChanged().
    std::function<QStringList()> hotKeyCaps;
    std::function<HotKeyRegistration()> hotKeyRegistration = [] { return HotKeyRegistration::pending; };
    void hotKeyChanged();
    // Opens the settings window from the sidebar's footer.
    std::function<void()> openSettings = [] {};

  signals:
    // The window was built; commands that work from it are added here.
    void windowBuilt(QWidget* window);

  private:
    void makeWindow();
    void saveFrame();
    void saveFrameLater();
    bool eventFilter(QObject* watched, QEvent* event) override;

    Executor& executor_;
    std::shared_ptr<PortStore> store_;
    std::unique_ptr<WindowParts> parts_;
    Defaults* defaults_;
    std::shared_ptr<MainViewModel> model_;
    QPointer<MainWindow> window_;
    std::optional<uint64_t> frameTimer_;
};

} // namespace quaymark
