#pragma once

#include <optional>

namespace quaymark {

// A held key repeats its press. A two-press action (the first press arms, the next confirms) acts
// on a key's own press only: once a press went to one, that key's repeats are taken and do
// nothing until it is pressed anew. So holding the key arms or confirms once, stops at most one
// thing, and types nothing into the field it was pressed in. The key is told by its code alone:
// letting go of Ctrl while Backspace still repeats changes nothing. Main thread only.
class HeldKey {
  public:
    // Asked of every key press before it is handled. True for a repeat of the key whose press
    // went to a two-press action: take the event and do nothing more.
    bool swallows(int key, bool repeat) {
        if (!repeat) held_.reset();
        return repeat && held_ == key;
    }
    // The press of `key` armed or confirmed a two-press action.
    void took(int key) { held_ = key; }

  private:
    std::optional<int> held_;
};

} // namespace quaymark
