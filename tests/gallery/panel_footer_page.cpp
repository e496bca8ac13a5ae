// The panel's footer, idle and recording a shortcut, with the longest shortcut a recorder makes, and
// where the desktop did not take the shortcut.
#include "gallery.h"

#include "async/manual_executor.h"
#include "platform/defaults.h"
#include "platform/linux/hot_key_back_ends.h"
#include "store/port_store.h"
#include "support/fake_hot_key_back_end.h"
#include "ui/menubar/panel_footer.h"

#include <QAbstractButton>

namespace quaymark::gallery {

namespace {

// What the footers draw from; kept for the life of the gallery.
struct FooterWorld {
    ManualExecutor executor;
    InMemoryDefaults defaults;
    std::shared_ptr<PortStore> store;
    GlobalHotKey hotKey{defaults, executor, std::make_unique<NoHotKey>(), nullptr};
    // Every modifier with Page Down, stored with a display text that would run off the edge.
    InMemoryDefaults longDefaults;
    GlobalHotKey longHotKey{longDefaults, executor, std::make_unique<NoHotKey>(), nullptr};
    // A desktop where another app holds the shortcut, and one where nothing takes shortcuts.
    InMemoryDefaults takenDefaults, noServiceDefaults;
    test::FakeDesktopHotKey taken{takenDefaults, executor}, noService{noServiceDefaults, executor};
    PortListState idle, recording, longest, takenState, noServiceState;

    FooterWorld() {
        taken.desktop.heldByOthers = {"⌥⌘P"};
        taken.hotKey.setUp();
        noService.desktop.available = false;
        noService.hotKey.setUp();
        const std::string stored = GlobalHotKey::Shortcut{121, 0x1B00, std::string(80, 'W')}.json();
        longDefaults.setData(GlobalHotKey::defaultsKey, Defaults::Data(stored.begin(), stored.end()));
        PortStore::Services services(executor, executor.clock(), defaults);
        services.scanner = [] { return std::vector<ListeningPort>{}; };
        services.startScanLoop = false;
        store = PortStore::create(std::move(services));
    }
};

QWidget* footerPage() {
    static FooterWorld world;
    // Each rendering starts from a footer that is not recording.
    world.idle = world.recording = world.longest = world.takenState = world.noServiceState = PortListState{};
    auto* sheet = new Sheet();
    auto* idle = new PanelFooter(world.idle, world.store, world.hotKey, {});
    auto* recording = new PanelFooter(world.recording, world.store, world.hotKey, {});
    auto* longest = new PanelFooter(world.longest, world.store, world.longHotKey, {});
    auto* taken = new PanelFooter(world.takenState, world.store, world.taken.hotKey, {});
    auto* noService = new PanelFooter(world.noServiceState, world.store, world.noService.hotKey, {});
    for (auto* footer : {idle, recording, longest, taken, noService})
        footer->setFixedWidth(400);
    recording->hotKeyButton()->click();
    sheet->addRow(QStringLiteral("Idle"), {idle});
    sheet->addRow(QStringLiteral("Recording"), {recording});
    sheet->addRow(QStringLiteral("Longest shortcut"), {longest});
    sheet->addRow(QStringLiteral("Shortcut taken by another app"), {taken});
    sheet->addRow(QStringLiteral("No shortcut service"), {noService});
    return sheet;
}

const Registration footer{"panel-footer", footerPage};

} // namespace

} // namespace quaymark::gallery
