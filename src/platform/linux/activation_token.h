#pragma once

#include <QString>
#include <QtGlobal>

namespace quaymark {

// Hands a Wayland activation token to Qt: the next window asked to activate (activateWindow())
// presents it to the compositor, which may then give that window the keyboard. Empty: nothing.
inline void useActivationToken(const QString& token) {
    if (!token.isEmpty()) qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
}

} // namespace quaymark
