#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

namespace quaymark::test {

// Another client on the X server that holds a combination with a passive grab on the root window,
// as a desktop's own shortcuts do: the server gives it the key, whichever window has the focus.
class OtherClientGrab {
  public:
    OtherClientGrab(xcb_keysym_t key, uint16_t modifiers) : connection_(xcb_connect(nullptr, nullptr)) {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const uint8_t code = keycodeOf(key);
        auto* screen = xcb_setup_roots_iterator(setup).data;
        xcb_generic_error_t* error =
            xcb_request_check(connection_, xcb_grab_key_checked(connection_, 1, screen->root, modifiers, code,
                                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        holds_ = code != 0 && !error;
        free(error);
    }
    ~OtherClientGrab() { xcb_disconnect(connection_); }
    OtherClientGrab(const OtherClientGrab&) = delete;
    OtherClientGrab& operator=(const OtherClientGrab&) = delete;
    bool holds() const { return holds_; }

  private:
    // The first key code that gives this keysym on the server's keyboard; 0 for none.
    uint8_t keycodeOf(xcb_keysym_t keysym) const {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto* reply = xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, uint8_t(count)), nullptr);
        if (!reply) return 0;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        uint8_t found = 0;
        for (int i = 0; i < xcb_get_keyboard_mapping_keysyms_length(reply) && !found; ++i)
            if (syms[i] == keysym) found = uint8_t(setup->min_keycode + i / reply->keysyms_per_keycode);
        free(reply);
        return found;
    }

    xcb_connection_t* connection_;
    bool holds_ = false;
};

} // namespace quaymark::test
