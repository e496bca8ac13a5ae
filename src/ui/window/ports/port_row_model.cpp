/*
 * Builds one row's look as a plain value. Page ids decide selection, hover, arming and copied
 * state; the store supplies health and previews; the entry's ports make the pills. PortRow
 * compares successive looks to decide what to change.
 */
#include "ui/window/ports/port_row_model.h"

#include "store/port_store.h"
#include "store/web_previews.h"
#include "ui/kit/row_text.h"
#include "ui/window/ports/ports_page_model.h"

namespace quaymark {

PortRowLook portRowLook(const RowEntry& entry, const PortsPageModel& page, bool showPreviews, bool menuOpen) {
    const ListeningPort& port = entry.port;
    const PortStore& store = page.store();
    PortRowLook look;
    look.id = entry.id();
    look.selected = page.selection().get() == look.id;
    // An open menu counts as a hover, which also shows the actions.
    look.hovered = page.hovered.get() == look.id || menuOpen;
    look.armed = page.armedKill.get() == look.id;
    look.copied = page.copied.get() == look.id;
    look.showsActions = look.hovered || look.selected || look.armed;
    if (entry.isWeb) {
        const auto& health = store.health.get();
        // Only web rows get health, and an unknown result is dropped, so such rows show no dot and
        // no chip.
        if (auto found = health.find(look.id);
            found != health.end() && found->second.kind() != Health::Kind::unknown)
            look.health = found->second;
    }
    look.showsOpen = entry.isWeb;
    look.copyTitle = copyActionTitle(port, entry.isWeb, look.copied);
    look.copySymbol = look.copied ? "checkmark" : "doc.on.doc";
    look.copyTint = look.copied ? NamedColor::green : NamedColor::secondary;
    look.stopTitle = stopActionLabel(port);
    look.armedTitle = armedStopLabel(port);
    if (showPreviews && entry.isWeb && store.previews->previews.get().count(port.port))
        look.thumbnailHelp = "Preview of localhost:" + std::to_string(port.port);
    look.portPill = std::to_string(port.port);
    if (!entry.otherPorts.empty()) {
        // E.g. port 3000 with others {3001, 3002} gives "+2" and the help "3000, 3001, 3002".
        look.morePill = "+" + std::to_string(entry.otherPorts.size());
        look.morePillHelp = look.portPill;
        for (int64_t other : entry.otherPorts)
            look.morePillHelp += ", " + std::to_string(other);
    }
    return look;
}

} // namespace quaymark
