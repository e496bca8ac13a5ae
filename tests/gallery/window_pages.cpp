// The main window with its real pages: each kind of page, the sidebar hidden, the error banner
// (also saying the settings cannot be saved), the palette layer.

#include "gallery.h"
#include "gallery_fixture.h"

#include "async/manual_executor.h"
#include "store/fixture_store.h"
#include "store/port_store_test_access.h"
#include "ui/kit/widgets/icon_button.h"
#include "ui/window/inspector/port_inspector.h"
#include "ui/window/palette/palette_transition.h"
#include "ui/window/parts/main_view_model.h"
#include "ui/window/ports/ports_page.h"
#include "ui/window/shell/all_window_parts.h"
#include "ui/window/shell/error_banner.h"
#include "ui/window/shell/main_window.h"
#include "ui/window/shell/main_window_controller.h"
#include "ui/window/shell/sidebar_pane.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <functional>

namespace quaymark::gallery {

namespace {

// The options windowPage reads. A default-constructed state gives the overview with no query,
// sidebar shown, no banner and no palette. The registrations fill these fields with designated
// initializers, which C++ requires in declaration order, and the banner registration fills the
// first four positionally. Reordering the fields breaks both.
struct WindowState {
    SidebarItem item = SidebarItem::overview();
    std::string query = "";
    bool sidebarHidden = false;
    std::optional<std::string> error = std::nullopt;
    // Why the settings cannot be written, as their writer tells the store.
    std::optional<std::string> notSaved = std::nullopt;
    bool palette = false;
    // How far the palette has come in, while it does.
    double paletteEntering = 1;
    HotKeyRegistration shortcut = HotKeyRegistration::registered;
    // Shown first, then a scan in which the php server stopped: only the sidebar's counts change.
    bool scanMovesARow = false;
    // The control Tab has brought the keys to, showing its ring; none when empty.
    std::function<QWidget*(MainWindow&)> keysOn = nullptr;
};

// Builds a 1080 by 700 main window over a fixed store: six ports, port 3001 watched, one stack,
// two local sites and a fixed clock. state then picks the page, query, sidebar, banner, palette,
// focus and scan options.
QWidget* windowPage(WindowState state) {
    auto* frame = new QWidget;
    frame->setFixedSize(1080, 700);
    auto* holder = new StoreHolder;
    holder->setParent(frame);
    // A morning in local time, so the overview greets the same wherever the gallery runs.
    holder->executor.clock().set(
        Date(std::chrono::milliseconds(QDateTime(QDate(2026, 5, 4), QTime(9, 30)).toMSecsSinceEpoch())));
    FixtureStore& fixture = holder->fixture;
    // PID 4101 owns two ports, and the php server is last, so pop_back in the scan case removes
    // exactly that row.
    std::vector<ListeningPort> ports = {
        galleryPort(4101, 3000, "node", "/home/dev/shop"),
        galleryPort(4101, 3001, "node", "/home/dev/shop"),
        galleryPort(4202, 5173, "vite", "/home/dev/blog"),
        galleryPort(4303, 5432, "postgres", "/"),
        galleryPort(4404, 6379, "redis-server", "/"),
        galleryPort(4505, 8000, "php", "/home/dev/a-rather-long-project-name"),
    };
    fixture.setPorts(ports);
    fixture.setWatchedPorts({3001});
    Stack shop;
    shop.name = "shop";
    shop.commands = {{"npm run dev", "/home/dev/shop"}};
    fixture.setStacks({shop});
    const std::shared_ptr<PortStore>& store = fixture.store();

    auto model = MainViewModel::create(store, false);
    model->sitesLoader = [] {
        return std::vector<LocalSites::Site>{{"blog.test", "https://blog.test"},
                                             {"shop.test", "http://shop.test"}};
    };
    model->selection = state.item;
    model->query = state.query;
    // Toggled on the model before the window is built, so the window starts with the sidebar
    // already hidden.
    if (state.sidebarHidden) model->toggleSidebar();
    auto* window = new MainWindow(
        store, model, windowParts(),
        [] {
            return QStringList{"Ctrl", "Alt", "P"};
        },
        [] {});
    window->sidebar()->setHotKeyRegistration([registration = state.shortcut] { return registration; });
    window->setWindowFlags(Qt::Widget);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(window);
    // The not-saved reason goes to the store before the banner is moved, so the banner shows it in
    // its final position.
    if (state.notSaved) PortStoreTestAccess::settingsNotSaved(*store, state.notSaved);
    // notSaved alone also shows the banner. Moving its slide to the full duration places the
    // banner where it ends up instead of partway through sliding in.
    if (state.error || state.notSaved) {
        if (state.error) store->error = *state.error;
        QVariantAnimation* slide = window->banner()->motion();
        slide->setCurrentTime(slide->duration());
    }
    if (state.palette) {
        model->togglePalette();
        QVariantAnimation* entrance = window->paletteTransition()->animation();
        // The result is truncated to whole milliseconds; with paletteEntering 0.12, a 250 ms
        // entrance would stop at 30 ms.
        entrance->setCurrentTime(static_cast<int>(entrance->duration() * state.paletteEntering));
    }
    if (state.keysOn) {
        // Selecting 4202:5173 gives the inspector a port, and the copy-button pick looks up a
        // button in that inspector.
        model->selectedPort = std::optional(RowId(4202, 5173));
        // Once shown: the frame is the active window, its keys brought there by Tab.
        QTimer::singleShot(0, frame, [frame, window, pick = state.keysOn] {
            QApplication::setActiveWindow(frame);
            // Marks the focus as coming from the keyboard, so the focused control draws its ring.
            frame->setAttribute(Qt::WA_KeyboardFocusChange);
            // The pick may return null, for example when the page is not a PortsPage; then no
            // control is focused.
            if (QWidget* control = pick(*window)) control->setFocus(Qt::TabFocusReason);
        });
    }
    // The window is shown and laid out with all six ports before the php port is dropped. The
    // second setPorts is then a real scan, and the animations it starts are set to their end so
    // the capture shows the settled result.
    if (state.scanMovesARow) {
        model->selectedPort = std::optional(RowId(4202, 5173));
        frame->show();
        QCoreApplication::processEvents();
        ports.pop_back();
        fixture.setPorts(ports);
        QCoreApplication::processEvents();
        for (QVariantAnimation* animation : frame->findChildren<QVariantAnimation*>())
            if (animation->state() == QAbstractAnimation::Running)
                animation->setCurrentTime(animation->totalDuration());
    }
    return frame;
}

// An empty state gives the overview with every default.
const Registration overview{"window-overview", [] { return windowPage({}); }};
const Registration allPorts{"window-all-ports", [] { return windowPage({.item = SidebarItem::allPorts()}); }};
const Registration countsAfterScan{
    "window-counts-after-scan",
    [] { return windowPage({.item = SidebarItem::allPorts(), .scanMovesARow = true}); }};
const Registration section{"window-section-web",
                           [] { return windowPage({.item = SidebarItem::group(PortGroup::web)}); }};
const Registration watched{"window-watched", [] { return windowPage({.item = SidebarItem::watched()}); }};
const Registration stacks{"window-stacks", [] { return windowPage({.item = SidebarItem::stacks()}); }};
const Registration sites{"window-sites", [] { return windowPage({.item = SidebarItem::sites()}); }};
const Registration activity{"window-activity", [] { return windowPage({.item = SidebarItem::activity()}); }};
const Registration noShortcutService{
    "window-no-shortcut-service",
    [] { return windowPage({.item = SidebarItem::allPorts(), .shortcut = HotKeyRegistration::noService}); }};
const Registration noMatch{"window-search-no-match",
                           [] { return windowPage({.item = SidebarItem::allPorts(), .query = "zzz"}); }};
const Registration sidebarHidden{
    "window-sidebar-hidden",
    [] { return windowPage({.item = SidebarItem::allPorts(), .sidebarHidden = true}); }};
// Positional initialization: overview, empty query, sidebar shown, then the error text.
const Registration banner{"window-error-banner", [] {
                              return windowPage(
                                  {SidebarItem::overview(), "", false,
                                   "nginx (PID 812) didn't stop within 5 seconds. The process may be "
                                   "owned by another user, or it ignores the termination signal; "
                                   "try again or stop it from a terminal."});
                          }};
// Where Tab has brought the keys: the ports list, a copy button and the stop button of the inspector.
const Registration keysOnTheList{"window-keys-on-the-list", [] {
                                     return windowPage({.item = SidebarItem::allPorts(),
                                                        .keysOn = [](MainWindow& w) { return w.page(); }});
                                 }};
const Registration keysOnACopyButton{
    "window-keys-on-a-copy-button", [] {
        return windowPage({.item = SidebarItem::allPorts(), .keysOn = [](MainWindow& w) -> QWidget* {
                               auto* page = qobject_cast<PortsPage*>(w.page());
                               // qobject_cast yields null when the current page is not a
                               // PortsPage, and the lambda then returns null.
                               PortInspector* inspector = page ? page->inspector() : nullptr;
                               return inspector ? inspector->copyButton("Port") : nullptr;
                           }});
    }};
const Registration keysOnTheSidebar{
    "window-keys-on-the-sidebar", [] {
        return windowPage({.item = SidebarItem::allPorts(), .keysOn = [](MainWindow& w) -> QWidget* {
                               // Takes the first QListWidget found under the sidebar.
                               return w.sidebar()->findChild<QListWidget*>();
                           }});
    }};
// Only notSaved is set, so error stays empty and the banner shows just the save failure.
const Registration notSaved{"window-settings-not-saved", [] {
                                return windowPage({.notSaved = "/home/dev/.config/quaymark/defaults.json: No "
                                                               "space left on device"});
                            }};
const Registration palette{"window-palette-layer", [] { return windowPage({.palette = true}); }};
// The palette entrance held at 12% of its duration.
const Registration paletteEntering{"window-palette-entering",
                                   [] { return windowPage({.palette = true, .paletteEntering = 0.12}); }};

} // namespace

} // namespace quaymark::gallery
