#pragma once

#include "platform/hot_key_back_end.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace quaymark {

// The hot key as a key grab on the X11 root window, through Qt's own connection. Only for a real
// X11 session: under XWayland a grab fires only while one of our windows has focus.
class X11HotKey final : public HotKeyBackEnd, private QAbstractNativeEventFilter {
  public:
    // BadAccess: another client holds the combination.
    static constexpr int badAccess = 10;
    // No key code on this keyboard gives the key.
    static constexpr int noSuchKey = -1;

    // Nothing when the app does not run on an X11 display.
    static std::unique_ptr<X11HotKey> create();
    ~X11HotKey() override;

    int install(std::function<void()> pressed) override;
    int registerShortcut(const HotKeyCombination& shortcut) override;
    void unregisterShortcut() override;

  private:
    X11HotKey(xcb_connection_t* connection, uint32_t root);
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    uint8_t keycodeFor(uint32_t keysym) const;
    void ungrab();

    xcb_connection_t* connection_;
    uint32_t root_;
    std::function<void()> pressed_;
    bool filtering_ = false;
    uint8_t keycode_ = 0;
    uint16_t modifiers_ = 0;
    bool held_ = false;
};

} // namespace quaymark
