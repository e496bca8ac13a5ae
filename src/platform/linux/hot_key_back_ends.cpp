/*
 * Picks the hot-key back end and logs the choice. The X11 grab is tried on its own. Over the
 * session bus the order is KDE's global shortcuts, then the portal. When neither is there, a
 * NoHotKey is returned whose registrations all fail.
 */
#include "platform/linux/hot_key_back_ends.h"

#include "platform/linux/kde_hot_key.h"
#include "platform/linux/portal_hot_key.h"
#include "platform/linux/x11_hot_key.h"

namespace quaymark {

std::unique_ptr<HotKeyBackEnd> makeX11HotKeyBackEnd(const LogSink& log) {
    auto x11 = X11HotKey::create();
    if (x11 && log) log("hotkey: using an X11 key grab");
    // Null when the grab cannot be made, and nothing is logged then.
    return x11;
}

std::unique_ptr<HotKeyBackEnd> makeSessionBusHotKeyBackEnd(const LogSink& log) {
    if (auto kde = KdeHotKey::create()) {
        if (log) log("hotkey: using KDE's global shortcuts");
        return kde;
    }
    if (auto portal = PortalHotKey::create()) {
        if (log) log("hotkey: using the desktop portal's global shortcuts");
        return portal;
    }
    if (log) {
        log("hotkey: no global shortcut service on this desktop; bind `quaymark --toggle-panel` to a key in "
            "the desktop's keyboard settings");
    }
    return std::make_unique<NoHotKey>();
}

} // namespace quaymark
