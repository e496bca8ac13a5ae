#pragma once

#include <Qt>

namespace quaymark::test {

// The keys that open the menu of the row the keys act on.
struct MenuKey {
    const char* keys;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
inline constexpr MenuKey kMenuKeys[] = {{"Menu", Qt::Key_Menu, {}},
                                        {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier}};

} // namespace quaymark::test
