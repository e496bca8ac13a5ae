// The panel's footer, idle and recording a shortcut, and with the longest shortcut a recorder makes.
#include "gallery.h"

#include "async/manual_executor.h"
#include "platform/defaults.h"
#include "platform/linux/hot_key_back_ends.h"
#include "store/port_store.h"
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
    PortListState idle, recording, longest;

    FooterWorld() {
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
    world.idle = world.recording = world.longest = PortListState{};
    auto* sheet = new Sheet();
    auto* idle = new PanelFooter(world.idle, world.store, world.hotKey, {});
    auto* recording = new PanelFooter(world.recording, world.store, world.hotKey, {});
    auto* longest = new PanelFooter(world.longest, world.store, world.longHotKey, {});
    for (auto* footer : {idle, recording, longest})
        footer->setFixedWidth(400);
    recording->hotKeyButton()->click();
    sheet->addRow(QStringLiteral("Idle"), {idle});
    sheet->addRow(QStringLiteral("Recording"), {recording});
    sheet->addRow(QStringLiteral("Longest shortcut"), {longest});
    return sheet;
}

const Registration footer{"panel-footer", footerPage};

} // namespace

} // namespace quaymark::gallery
