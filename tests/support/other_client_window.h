#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

namespace quaymark::test {

// Another program's window on the X server: a client of its own that counts the key presses the
// server gives it.
class OtherClientWindow {
  public:
    OtherClientWindow() : connection_(xcb_connect(nullptr, nullptr)) {
        auto* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        const uint32_t events = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 700, 600, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &events);
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
    }
    ~OtherClientWindow() { xcb_disconnect(connection_); }
    OtherClientWindow(const OtherClientWindow&) = delete;
    OtherClientWindow& operator=(const OtherClientWindow&) = delete;

    uint32_t id() const { return window_; }
    // Takes in what the server sent so far: whether the window is mapped, the presses it got.
    bool mapped() {
        read();
        return mapped_;
    }
    int keyPresses() {
        read();
        return presses_;
    }

  private:
    void read() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const uint8_t type = event->response_type & ~0x80;
            if (type == XCB_KEY_PRESS) ++presses_;
            if (type == XCB_MAP_NOTIFY) mapped_ = true;
            free(event);
        }
    }

    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
    bool mapped_ = false;
    int presses_ = 0;
};

} // namespace quaymark::test
