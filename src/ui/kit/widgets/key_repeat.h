#pragma once

class QKeyEvent;

namespace quaymark {

// Whether a key press is the keyboard repeating a held key. Qt's own flag says so, except on X11
// now and then: the server sends each repeat as a release and a press of one timestamp, and Qt
// flags the pair only when it has read the press by the time it handles the release. A press at
// the very time of its key's last release is taken as a repeat too (no hand lets go and presses
// again within a millisecond); events without a time (0, as tests make them) rely on the flag.
bool isKeyRepeat(const QKeyEvent& press);

} // namespace quaymark
