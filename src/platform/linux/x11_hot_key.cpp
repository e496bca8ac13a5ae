/*
 * Grabs one key combination on the X11 root window and turns its presses into calls of a callback.
 * create() refuses anything but a real X11 session. install() stores the callback and adds the
 * object to Qt's native event filters. registerShortcut() resolves the key to a keycode and grabs
 * it under each lock-modifier variant. nativeEventFilter() then matches key events against
 * keycode_ and modifiers_, which ungrab() clears.
 */
#include "platform/linux/x11_hot_key.h"

#include "platform/key_table.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace quaymark {

namespace {

// The lock modifiers a grab must not depend on: Caps Lock and (on every common layout) Num Lock.
constexpr uint16_t lockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                     XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr uint16_t ignoredModifiers = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;
constexpr uint16_t keyModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// Maps each app-level modifier flag to one X mask bit: command to Control, option to Mod1, shift
// to Shift, control to Mod4; any other bit is dropped.
uint16_t x11Modifiers(uint32_t carbonModifiers) {
    uint16_t mask = 0;
    if (carbonModifiers & carbon_modifiers::command) mask |= XCB_MOD_MASK_CONTROL;
    if (carbonModifiers & carbon_modifiers::option) mask |= XCB_MOD_MASK_1;
    if (carbonModifiers & carbon_modifiers::shift) mask |= XCB_MOD_MASK_SHIFT;
    if (carbonModifiers & carbon_modifiers::control) mask |= XCB_MOD_MASK_4;
    return mask;
}

} // namespace

std::unique_ptr<X11HotKey> X11HotKey::create() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    const char* session = std::getenv("XDG_SESSION_TYPE");
    // An xcb platform inside a Wayland session means XWayland, where a root grab would not fire
    // globally.
    if (session && std::strcmp(session, "wayland") == 0) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return nullptr;
    auto* screen = xcb_setup_roots_iterator(xcb_get_setup(x11->connection())).data;
    if (!screen) return nullptr;
    return std::unique_ptr<X11HotKey>(new X11HotKey(x11->connection(), screen->root));
}

X11HotKey::X11HotKey(xcb_connection_t* connection, uint32_t root) : connection_(connection), root_(root) {}

X11HotKey::~X11HotKey() {
    // Removed only if install() added it and the application object still exists.
    if (filtering_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

int X11HotKey::install(std::function<void()> pressed) {
    pressed_ = std::move(pressed);
    // Calling install again replaces the callback without adding the filter a second time.
    if (!filtering_) QCoreApplication::instance()->installNativeEventFilter(this);
    filtering_ = true;
    return 0;
}

uint8_t X11HotKey::keycodeFor(uint32_t keysym) const {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const uint8_t first = setup->min_keycode;
    // Spans every keycode the server reports, so one request fetches the whole mapping; e.g. min 8
    // and max 255 give 248 codes.
    const uint8_t count = setup->max_keycode - setup->min_keycode + 1;
    auto cookie = xcb_get_keyboard_mapping(connection_, first, count);
    auto* reply = xcb_get_keyboard_mapping_reply(connection_, cookie, nullptr);
    if (!reply) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    const int perCode = reply->keysyms_per_keycode;
    const int length = xcb_get_keyboard_mapping_keysyms_length(reply);
    uint8_t found = 0;
    // The first two columns are the key's own group, unshifted and shifted.
    for (int column = 0; column < perCode && !found; ++column) {
        // All codes are scanned for one column before the next, so a keysym in an earlier column
        // wins; e.g. with first 8, a match only at code index 30 in column 1 gives keycode 38. The
        // length bound keeps the index inside the reply.
        for (int code = 0; code < count && code * perCode + column < length; ++code) {
            if (syms[code * perCode + column] == keysym) {
                found = static_cast<uint8_t>(first + code);
                break;
            }
        }
    }
    // xcb allocates the reply with malloc, and the caller frees it.
    std::free(reply);
    return found;
}

int X11HotKey::registerShortcut(const HotKeyCombination& shortcut) {
    auto keysym = keysymForKeyCode(shortcut.keyCode);
    // A key with no keysym, or a keysym no keycode produces, ends as noSuchKey.
    const uint8_t keycode = keysym && *keysym ? keycodeFor(*keysym) : 0;
    if (keycode == 0) return noSuchKey;
    const uint16_t modifiers = x11Modifiers(shortcut.carbonModifiers);

    // All four grabs are sent before any is checked, so their round trips overlap; status keeps
    // the error code of the last refused grab, e.g. badAccess.
    xcb_void_cookie_t cookies[std::size(lockVariants)];
    for (size_t i = 0; i < std::size(lockVariants); ++i) {
        cookies[i] = xcb_grab_key_checked(connection_, 1, root_, modifiers | lockVariants[i], keycode,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    }
    int status = 0;
    for (auto cookie : cookies) {
        if (auto* error = xcb_request_check(connection_, cookie)) {
            status = error->error_code;
            std::free(error);
        }
    }
    // Stored before the error check so ungrab() knows which combination to release.
    keycode_ = keycode;
    modifiers_ = modifiers;
    if (status != 0) {
        // Release the variants we did get, so a refused combination holds nothing.
        ungrab();
        return status;
    }
    return 0;
}

void X11HotKey::ungrab() {
    // keycode_ 0 means nothing is grabbed, so repeated calls do nothing and nativeEventFilter
    // ignores every event.
    if (keycode_ == 0) return;
    for (auto variant : lockVariants) {
        xcb_ungrab_key(connection_, keycode_, root_, modifiers_ | variant);
    }
    // The ungrab requests are unchecked, so this flush is what sends them.
    xcb_flush(connection_);
    keycode_ = 0;
    modifiers_ = 0;
}

void X11HotKey::unregisterShortcut() {
    ungrab();
}

bool X11HotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (keycode_ == 0 || eventType != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client; clearing it lets such events match as
    // well.
    const uint8_t type = event->response_type & ~0x80;
    if (type == XCB_KEY_RELEASE) {
        if (reinterpret_cast<xcb_key_release_event_t*>(event)->detail == keycode_) held_ = false;
        return false;
    }
    if (type != XCB_KEY_PRESS) return false;
    auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
    // Usually the root grab reports it; while our panel holds the keyboard, the panel gets the
    // press instead, and it still means the hot key.
    if (press->detail != keycode_) return false;
    // Only Shift, Control, Mod1 and Mod4 are compared, so lock state does not matter; e.g. state
    // Control|Lock|Mod2 against modifiers_ Control matches.
    if ((press->state & keyModifiers & ~ignoredModifiers) != modifiers_) return false;
    // A key held down repeats its press without a release between; one press is one toggle.
    if (!held_ && pressed_) pressed_();
    held_ = true;
    // Returning true consumes the press, so Qt does not deliver it as well.
    return true;
}

} // namespace quaymark
