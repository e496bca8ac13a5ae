/*
 * Asks the X server, through Qt's xcb connection, whether any client owns a named selection; it
 * returns false off X11 or when either reply fails.
 */
#include "platform/linux/x11_selection.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace quaymark {

bool x11SelectionOwned(const char* selection) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return false;
    xcb_connection_t* c = x11->connection();
    // With only_if_exists 0 the atom is created if missing, so a never-claimed selection still
    // resolves and reports no owner.
    auto atomCookie = xcb_intern_atom(c, 0, uint16_t(std::strlen(selection)), selection);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, atomCookie, nullptr);
    if (!atom) return false;
    auto ownerCookie = xcb_get_selection_owner(c, atom->atom);
    // Freed as soon as its atom is read; the owner reply is freed the same way.
    std::free(atom);
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(c, ownerCookie, nullptr);
    if (!owner) return false;
    const bool owned = owner->owner != XCB_NONE;
    std::free(owner);
    return owned;
}

} // namespace quaymark
