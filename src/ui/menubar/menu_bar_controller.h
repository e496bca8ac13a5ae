#pragma once

#include "async/observed.h"
#include "platform/linux/tray_host.h"
#include "ui/kit/tray_presence_model.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace quaymark {

class Executor;
class StatusNotifierItem;
class PanelModel;
class PanelWindow;
class PanelPage;
class PortStore;

// The tray icon and its floating panel. The icon is made once a tray host exists; the panel is
// built at once, hidden, and lives as long as the controller.
class MenuBarController : public QObject {
    Q_OBJECT
  public:
    MenuBarController(Executor& executor, std::shared_ptr<PortStore> store);
    ~MenuBarController() override;

    // The icon, the hot key and `quaymark --toggle-panel` all come here.
    void togglePanel();
    // What opens a window from the panel, made to hand the keyboard over to that window.
    std::function<void()> fromPanel(std::function<void()> open);
    // The session bus answers: a StatusNotifier tray may be found there.
    void attachSessionBus();

    PanelWindow* panelWindow() const { return window_; }
    PanelPage* panelPage() const { return list_; }
    // The icon where the tray is an XEmbed one or GNOME's (which wants a menu); elsewhere the
    // StatusNotifier item, which offers none.
    QSystemTrayIcon* trayIcon() const { return trayIcon_; }
    StatusNotifierItem* trayItem() const { return trayItem_; }
    const PanelModel& model() const { return *model_; }
    // No tray host came within the grace after the start: the icon cannot show.
    bool isTrayMissing() const { return presence_->isMissing(); }

  signals:
    void trayMissingChanged(bool missing);

  private:
    void createTrayIcon(bool statusNotifier, bool needsMenu);
    void iconActivated();
    void updateStatusItem();

    std::shared_ptr<PortStore> store_;
    PanelPage* list_ = nullptr;
    PanelWindow* window_ = nullptr;
    std::unique_ptr<PanelModel> model_;
    TrayHost trayHost_;
    std::unique_ptr<TrayPresenceModel> presence_;
    QSystemTrayIcon* trayIcon_ = nullptr;
    StatusNotifierItem* trayItem_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    std::optional<QPoint> clickedAt_;
    Subscription downPorts_;
    Subscription menuOpen_;
};

} // namespace quaymark
