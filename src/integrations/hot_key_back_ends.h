#pragma once

#include "integrations/global_hot_key.h"

#include <memory>

namespace quaymark {

// The first way of grabbing a key this desktop offers: an X11 grab in a real X11 session, KDE's
// global-shortcut service, the desktop portal's GlobalShortcuts, else none (said in the log).
// Main thread, with the Qt app running.
std::unique_ptr<GlobalHotKey::BackEnd> makeHotKeyBackEnd(const LogSink& log);

// No way of grabbing a key: every registration fails, and the log says what to do instead.
class NoHotKey final : public GlobalHotKey::BackEnd {
  public:
    static constexpr int unavailable = -1;
    int install(std::function<void()>) override { return 0; }
    int registerShortcut(const GlobalHotKey::Shortcut&) override { return unavailable; }
    void unregisterShortcut() override {}
};

} // namespace quaymark
