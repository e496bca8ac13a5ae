#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quaymark {

// The one place that relates the three ways a key is named: the stored virtual key code (the
// hot key's stored form keeps the codes of the original desktop: 35 is P, 49 Space), a Qt key
// (what a recorder receives) and an X11 keysym (what a grab asks for). Core stays free of Qt, so
// the Qt values used here are spelled out; they are fixed by Qt's ABI.
namespace qt_key {
inline constexpr int escape = 0x01000000;
inline constexpr int tab = 0x01000001;
inline constexpr int returnKey = 0x01000004;
inline constexpr int space = 0x20;

inline constexpr uint32_t shiftModifier = 0x02000000;
inline constexpr uint32_t controlModifier = 0x04000000;
inline constexpr uint32_t altModifier = 0x08000000;
inline constexpr uint32_t metaModifier = 0x10000000;
} // namespace qt_key

// Modifier flags of a recorded key event, in the stored form's own bits.
namespace event_flags {
inline constexpr uint32_t shift = 0x20000;
inline constexpr uint32_t control = 0x40000;
inline constexpr uint32_t option = 0x80000;
inline constexpr uint32_t command = 0x100000;
} // namespace event_flags

// The stored modifier mask.
namespace carbon_modifiers {
inline constexpr uint32_t command = 0x100;
inline constexpr uint32_t shift = 0x200;
inline constexpr uint32_t option = 0x800;
inline constexpr uint32_t control = 0x1000;
} // namespace carbon_modifiers

// The virtual key code of Escape.
inline constexpr uint32_t escapeKeyCode = 53;

// The virtual key code a Qt key stands for (a shifted symbol stands for its key on a US layout);
// nothing for a key without one.
std::optional<uint32_t> keyCodeForQtKey(int qtKey);
// The key's unshifted Qt key and X11 keysym; nothing for a code outside the table.
std::optional<int> qtKeyForKeyCode(uint32_t keyCode);
std::optional<uint32_t> keysymForKeyCode(uint32_t keyCode);
// The key's name as a PC keyboard and Linux desktops write it ("P", "Space", "Page Up", "F12");
// nothing for a code outside the table.
std::optional<std::string> keyLabelForKeyCode(uint32_t keyCode);

// Ctrl stands for Command, Alt for Option, Shift for Shift and Super (Qt's Meta) for Control.
uint32_t eventFlagsFromQt(uint32_t qtModifiers);
uint32_t qtModifiersFromCarbon(uint32_t carbonModifiers);

} // namespace quaymark
