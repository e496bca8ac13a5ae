/*
 * Turns the hot key's registration state and its key caps into the texts that views show: the
 * joined keys, a short problem name and a full sentence saying what went wrong, plus the refusal a
 * recorder shows. Only the taken and noService states produce problem texts; every other state
 * gives an empty problem.
 */
#include "ui/kit/shortcut_hint.h"

namespace quaymark {

namespace {

std::string heldElsewhere(const std::string& keys) {
    return keys + " is already used by another app.";
}

} // namespace

bool ShortcutHint::isPromised() const {
    // Pending counts as promised too, so a shortcut the desktop has not answered yet shows its
    // keys rather than a problem.
    return registration == HotKeyRegistration::pending || registration == HotKeyRegistration::registered;
}

std::string ShortcutHint::keys() const {
    std::string joined;
    // Caps {"Ctrl", "Alt", "P"} give "Ctrl+Alt+P"; no caps give an empty string.
    for (const std::string& key : caps)
        joined += (joined.empty() ? "" : "+") + key;
    return joined;
}

std::string ShortcutHint::shortProblem() const {
    switch (registration) {
    case HotKeyRegistration::taken:
        return "Shortcut taken";
    case HotKeyRegistration::noService:
        return "No global shortcut";
    default:
        return {};
    }
}

std::string ShortcutHint::problem(const std::string& elsewhere) const {
    switch (registration) {
    case HotKeyRegistration::taken:
        // With elsewhere "in Settings": "Ctrl+Alt+P is already used by another app. Choose another
        // shortcut in Settings."
        return heldElsewhere(keys()) + " Choose another shortcut " + elsewhere + ".";
    case HotKeyRegistration::noService:
        return shortcut_texts::kNoService;
    default:
        return {};
    }
}

namespace shortcut_texts {

std::string refusal(const std::string& keys, HotKeyRegistration why) {
    if (why == HotKeyRegistration::noService)
        return keys +
               " can't be set: this desktop has no service for global shortcuts. Add it for the command "
               "quaymark\u00A0\u2011\u2011toggle\u2011panel in the desktop's keyboard settings instead.";
    // Every reason other than noService, including pending and registered, gets the taken
    // sentence.
    return heldElsewhere(keys);
}

} // namespace shortcut_texts

} // namespace quaymark
