#pragma once

#include "integrations/global_hot_key.h"

class QKeyEvent;

namespace quaymark {

// A recorder's view of a key press: the key's own character for a printable
// key, nothing for keys that type nothing.
KeyEvent keyEventFrom(const QKeyEvent& event);

} // namespace quaymark
