#include "ui/menubar/menu_bar_controller.h"

#include "platform/linux/appearance_portal.h"
#include "platform/linux/global_hot_key.h"
#include "platform/linux/status_notifier_item.h"
#include "store/port_store.h"
#include "ui/menubar/panel_model.h"
#include "ui/menubar/panel_page.h"
#include "ui/menubar/panel_window.h"
#include "ui/menubar/status_glyph.h"
#include "ui/menubar/tray_desktop.h"

#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <algorithm>

namespace quaymark {

namespace {

PanelRect toPanelRect(const QRect& r) {
    return {double(r.x()), double(r.y()), double(r.width()), double(r.height())};
}

QRect toQRect(const PanelRect& r) {
    return QRect(qRound(r.x), qRound(r.y), qRound(r.width), qRound(r.height));
}

// The tray icon when the tray tells where it is, else the pointer at the click, else the top-right
// corner of the pointer's screen.
PanelAnchor panelAnchor(QSystemTrayIcon* trayIcon, const std::optional<QPoint>& clickedAt) {
    PanelAnchor result;
    QRect icon = trayIcon ? trayIcon->geometry() : QRect();
    QPoint point = icon.isValid() ? icon.center() : clickedAt.value_or(QCursor::pos());
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen) screen = QGuiApplication::primaryScreen();
    QRect area = screen ? screen->availableGeometry() : QRect();
    result.area = toPanelRect(area);
    if (icon.isValid())
        result.icon = toPanelRect(icon);
    else if (clickedAt)
        result.icon = {double(clickedAt->x()), double(clickedAt->y()), 0, 0};
    else
        result.icon = {double(area.x() + area.width()), double(area.y()), 0, 0};
    return result;
}

// The most height a panel shown as a layer surface takes of the room between the bars.
int layerHeightLimit(int room) {
    return room - int(kPanelIconGap + kPanelSideMargin);
}

} // namespace

MenuBarController::MenuBarController(Executor& executor, std::shared_ptr<PortStore> store)
    : store_(std::move(store)) {
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    list_ = new PanelPage(executor, store_);
    window_ = new PanelWindow(list_, wayland);
    window_->hide(); // closed from the start: its list does no work until it opens

    QPointer<PanelWindow> window = window_;
    PanelModel::Hooks hooks;
    hooks.setFrame = [window](PanelRect frame) {
        if (window) window->setFrame(toQRect(frame));
    };
    hooks.orderFront = [window] {
        if (window) window->orderFront();
    };
    hooks.fade = [window](double target, Executor::Duration duration) {
        if (window) window->fade(target, std::chrono::duration_cast<std::chrono::milliseconds>(duration));
    };
    hooks.orderOut = [window] {
        if (window) window->orderOut();
    };
    model_ = std::make_unique<PanelModel>(executor, *store_, std::move(hooks));

    window_->onCancel = [this] { model_->close(); };
    window_->onHiddenBySystem = [this] { model_->windowHidden(); };
    window_->onFocusLost = [this] { model_->close(); };
    window_->onContentSize = [this](QSize size) {
        model_->resize({double(size.width()), double(size.height())});
    };
    window_->onRoom = [this](int room) {
        list_->setHeightLimit(layerHeightLimit(room));
        // Fitted before the compositor sees its first frame.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    };
    if (wayland) {
        // As a layer surface the panel sits in the corner of the tray: Plasma's panel is at the
        // bottom of the screen, the bars of the other desktops that offer layer surfaces (waybar
        // on sway or Hyprland) at the top.
        const bool plasma = desktopNamed(readTrayDesktop().currentDesktop, "KDE");
        window_->setLayerPlacement(!plasma, int(kPanelIconGap), int(kPanelSideMargin));
        // No click outside reaches a Wayland window; losing the focus closes the panel instead.
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            model_->applicationActive(state == Qt::ApplicationActive);
        });
    }

    downPorts_ = store_->downWatchedPorts.observe([this] { updateStatusItem(); });
    menuOpen_ = store_->isMenuOpen.observe([this] { updateStatusItem(); });

    presence_ = std::make_unique<TrayPresenceModel>(
        executor, standardErrorLog(), [this](bool missing) { emit trayMissingChanged(missing); });
    connect(&trayHost_, &TrayHost::ready, this, &MenuBarController::createTrayIcon);
    trayHost_.start();
    presence_->start();
}

MenuBarController::~MenuBarController() {
    downPorts_.cancel();
    presence_.reset();
    // The window may still report its hiding while it goes; nobody listens any more.
    window_->onCancel = [] {};
    window_->onHiddenBySystem = [] {};
    window_->onFocusLost = [] {};
    window_->onContentSize = [](QSize) {};
    window_->onRoom = [](int) {};
    model_.reset();
    delete window_;
    delete trayMenu_; // a menu without a parent widget
}

void MenuBarController::createTrayIcon(bool statusNotifier, bool needsMenu) {
    if (trayIcon_ || trayItem_) return;
    presence_->trayFound();
    // Every button of the tray toggles the panel; no tray is given a menu it would show empty.
    if (statusNotifier && !needsMenu) {
        trayItem_ = new StatusNotifierItem(QDBusConnection::sessionBus(), this);
        connect(trayItem_, &StatusNotifierItem::activated, this, &MenuBarController::iconActivated);
        updateStatusItem();
        return;
    }
    trayIcon_ = new QSystemTrayIcon(this);
    if (needsMenu) {
        trayMenu_ = new QMenu();
        trayMenu_->addAction(QStringLiteral("Open Quaymark"), this, [this] { togglePanel(); });
        trayIcon_->setContextMenu(trayMenu_);
    }
    connect(trayIcon_, &QSystemTrayIcon::activated, this, &MenuBarController::iconActivated);
    updateStatusItem();
    trayIcon_->show();
}

void MenuBarController::iconActivated() {
    if (!model_->takeIconActivation()) return;
    clickedAt_ = QCursor::pos();
    togglePanel();
    clickedAt_.reset();
    model_->iconActivationHandled();
}

void MenuBarController::updateStatusItem() {
    if (!trayIcon_ && !trayItem_) return;
    auto model = StatusIconModel::forPanel(store_->downWatchedPorts.get(), store_->isMenuOpen.get());
    // Drawn for the bar, whatever the app's own look: the desktop says what the bar is like.
    const TrayDesktop desktop = readTrayDesktop();
    QString themeName;
    if (trayRecolorsSymbolicIcons(desktop.currentDesktop) && symbolicIconInstalled(model.themeIconName))
        themeName = QString::fromStdString(model.themeIconName);
    const QIcon icon = statusIcon(model, trayBarLook(desktop), themeName);
    const QString toolTip = QString::fromStdString(model.trayToolTip());
    if (trayItem_) {
        trayItem_->setIcon(icon, themeName);
        trayItem_->setToolTip(toolTip);
        return;
    }
    trayIcon_->setIcon(icon);
    trayIcon_->setToolTip(toolTip);
}

void MenuBarController::attachSessionBus() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    trayHost_.attachBus(bus);
    // A new colour scheme may mean a new bar; setting the icon again also makes a tray that
    // recolours symbolic icons draw it afresh.
    connect(&AppearancePortal::attach(bus), &AppearancePortal::changed, this,
            &MenuBarController::updateStatusItem, Qt::UniqueConnection);
    updateStatusItem();
}

std::function<void()> MenuBarController::fromPanel(std::function<void()> open) {
    return [window = QPointer<PanelWindow>(window_), open = std::move(open)] {
        if (window)
            window->handOver(open);
        else
            open();
    };
}

void MenuBarController::togglePanel() {
    const PanelAnchor anchor = panelAnchor(trayIcon_, clickedAt_);
    if (!model_->isVisible() || model_->isClosing()) {
        // Measured as it will show, within the room it has: on a layer surface the room between
        // the bars that the compositor told as it showed the panel before (the compositor places
        // it, whatever the pointer's place), elsewhere what its screen leaves below or above the
        // icon.
        if (const int layerRoom = window_->layerRoom(); layerRoom > 0) {
            list_->setHeightLimit(layerHeightLimit(layerRoom));
        } else {
            const double room = placePanel(anchor, model_->contentSize()).maxHeight;
            list_->setHeightLimit(int(std::min(room, double(QWIDGETSIZE_MAX))));
        }
        list_->catchUp();
    }
    QSize size = window_->contentSize();
    model_->resize({double(size.width()), double(size.height())});
    model_->togglePanel(anchor);
}

} // namespace quaymark
