// The panel's footer, idle and recording a shortcut.
#include "gallery.h"

#include "async/manual_executor.h"
#include "integrations/hot_key_back_ends.h"
#include "platform/defaults.h"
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
    PortListState idle, recording;

    FooterWorld() {
        PortStore::Services services(executor, executor.clock(), defaults);
        services.scanner = [] { return std::vector<ListeningPort>{}; };
        services.startScanLoop = false;
        store = PortStore::create(std::move(services));
    }
};

QWidget* footerPage() {
    static FooterWorld world;
    // Each rendering starts from a footer that is not recording.
    world.idle = world.recording = PortListState{};
    auto* sheet = new Sheet();
    auto* idle = new PanelFooter(world.idle, world.store, world.hotKey, {});
    auto* recording = new PanelFooter(world.recording, world.store, world.hotKey, {});
    for (auto* footer : {idle, recording})
        footer->setFixedWidth(400);
    recording->hotKeyButton()->click();
    sheet->addRow(QStringLiteral("Idle"), {idle});
    sheet->addRow(QStringLiteral("Recording"), {recording});
    return sheet;
}

const Registration footer{"panel-footer", footerPage};

} // namespace

} // namespace quaymark::gallery
