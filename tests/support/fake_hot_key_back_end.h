#pragma once

#include "platform/linux/global_hot_key.h"

#include <set>
#include <string>
#include <vector>

namespace quaymark::test {

// A desktop where other apps hold some combinations; ours is held until unregistered. With
// `answersLater`, a registration answers `waiting` and its status comes with answer(). Without
// `available`, nothing grabs keys there: every registration fails.
class FakeHotKeyBackEnd : public HotKeyBackEnd {
  public:
    struct State {
        std::set<std::string> heldByOthers{}; // display texts
        std::optional<std::string> ours{};
        std::vector<std::string> calls{};
        std::function<void()> pressed{};
        int installStatus = 0;
        bool answersLater = false;
        bool available = true;
        std::function<void()> answer{}; // the registration waiting for its answer
    };

    explicit FakeHotKeyBackEnd(State& state) : state_(state) {}

    int install(std::function<void()> pressed) override {
        state_.calls.push_back("install");
        state_.pressed = std::move(pressed);
        return state_.installStatus;
    }
    int registerShortcut(const HotKeyCombination& shortcut) override {
        state_.calls.push_back("register " + shortcut.display);
        if (!state_.available) return -1;
        const int status = state_.heldByOthers.count(shortcut.display) || state_.ours ? -9878 : 0;
        if (status == 0) state_.ours = shortcut.display;
        if (!state_.answersLater) return status;
        state_.answer = [this, status] {
            state_.answer = nullptr;
            if (answered) answered(status);
        };
        return waiting;
    }
    void unregisterShortcut() override {
        state_.calls.push_back("unregister");
        state_.ours.reset();
        state_.answer = nullptr;
    }
    bool isAvailable() const override { return state_.available; }

  private:
    State& state_;
};

// A hot key on a fake desktop, logging nothing; the desktop as given.
struct FakeDesktopHotKey {
    FakeDesktopHotKey(Defaults& defaults, Executor& executor, FakeHotKeyBackEnd::State given = {})
        : desktop(std::move(given)),
          hotKey(defaults, executor, std::make_unique<FakeHotKeyBackEnd>(desktop), nullptr) {}
    FakeHotKeyBackEnd::State desktop;
    GlobalHotKey hotKey;
};

} // namespace quaymark::test
