#pragma once

#include "platform/hot_key_back_end.h"

#include <memory>

namespace quaymark {

// The ways of grabbing a key, in order: an X11 grab in a real X11 session, KDE's global-shortcut
// service, the desktop portal's GlobalShortcuts, else none (said in the log). Main thread, with
// the Qt app running.

// The X11 grab, which needs no session bus; nothing where it does not apply.
std::unique_ptr<HotKeyBackEnd> makeX11HotKeyBackEnd(const LogSink& log);
// The first way the session bus offers, else none. Only once the bus is known to answer: a bus
// that accepts connections and stays silent would hold up the caller.
std::unique_ptr<HotKeyBackEnd> makeSessionBusHotKeyBackEnd(const LogSink& log);

// No way of grabbing a key: every registration fails, and the log says what to do instead.
class NoHotKey final : public HotKeyBackEnd {
  public:
    static constexpr int unavailable = -1;
    int install(std::function<void()>) override { return 0; }
    int registerShortcut(const HotKeyCombination&) override { return unavailable; }
    void unregisterShortcut() override {}
    bool isAvailable() const override { return false; }
};

} // namespace quaymark
