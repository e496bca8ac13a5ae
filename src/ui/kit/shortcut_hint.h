#pragma once

#include "platform/hot_key_back_end.h"

#include <string>
#include <vector>

namespace quaymark {

// The global shortcut as a view learns it: its keys, as a PC keyboard names them, and what the
// desktop made of it. Views show the keys only while they work; otherwise they say why, in plain
// words, and how to reach the panel instead.
struct ShortcutHint {
    std::vector<std::string> caps;
    HotKeyRegistration registration = HotKeyRegistration::pending;

    // The desktop took the keys, or has not been asked yet (the common case, shown as taken).
    bool isPromised() const;
    // The keys joined with "+": "Ctrl+Alt+P".
    std::string keys() const;
    // A short name for what is wrong, where there is little room ("No global shortcut"); empty
    // while the keys are promised.
    std::string shortProblem() const;
    // What is wrong and what to do about it, as a sentence; empty while the keys are promised.
    // `elsewhere`: where another shortcut is chosen ("in Settings"), for a key another app holds.
    std::string problem(const std::string& elsewhere) const;

    bool operator==(const ShortcutHint&) const = default;
};

namespace shortcut_texts {

// The command has word joiners after its hyphens, so a wrapped text never splits it.
inline constexpr const char* kNoService =
    "This desktop has no service for global shortcuts. To open the panel with a key, add a shortcut "
    "for the command quaymark --\u2060toggle-\u2060panel in the desktop's keyboard settings.";

// What a recorder says when the desktop did not take the keys it recorded, by the reason. No format
// characters: the panel shows it in its banner, which writes them out; the command is kept whole by
// a no-break space and no-break hyphens instead.
std::string refusal(const std::string& keys, HotKeyRegistration why);

} // namespace shortcut_texts

} // namespace quaymark
