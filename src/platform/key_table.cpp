#include "platform/key_table.h"

#include <array>
#include <string_view>
#include <utility>

namespace quaymark {

namespace {

struct Key {
    uint32_t keyCode;
    int qtKey;
    uint32_t keysym; // 0 for the shifted symbols, which are never grabbed by themselves
};

// Unshifted keys come first, so a key code finds its own key before any shifted symbol.
constexpr auto keys = std::to_array<Key>({
    {0, 'A', 'a'},
    {1, 'S', 's'},
    {2, 'D', 'd'},
    {3, 'F', 'f'},
    {4, 'H', 'h'},
    {5, 'G', 'g'},
    {6, 'Z', 'z'},
    {7, 'X', 'x'},
    {8, 'C', 'c'},
    {9, 'V', 'v'},
    {11, 'B', 'b'},
    {12, 'Q', 'q'},
    {13, 'W', 'w'},
    {14, 'E', 'e'},
    {15, 'R', 'r'},
    {16, 'Y', 'y'},
    {17, 'T', 't'},
    {18, '1', '1'},
    {19, '2', '2'},
    {20, '3', '3'},
    {21, '4', '4'},
    {22, '6', '6'},
    {23, '5', '5'},
    {24, '=', '='},
    {25, '9', '9'},
    {26, '7', '7'},
    {27, '-', '-'},
    {28, '8', '8'},
    {29, '0', '0'},
    {30, ']', ']'},
    {31, 'O', 'o'},
    {32, 'U', 'u'},
    {33, '[', '['},
    {34, 'I', 'i'},
    {35, 'P', 'p'},
    {37, 'L', 'l'},
    {38, 'J', 'j'},
    {39, '\'', '\''},
    {40, 'K', 'k'},
    {41, ';', ';'},
    {42, '\\', '\\'},
    {43, ',', ','},
    {44, '/', '/'},
    {45, 'N', 'n'},
    {46, 'M', 'm'},
    {47, '.', '.'},
    {50, '`', '`'},
    {49, qt_key::space, ' '},
    {48, qt_key::tab, 0xff09},
    {36, qt_key::returnKey, 0xff0d},
    {53, qt_key::escape, 0xff1b},
    {51, 0x01000003, 0xff08}, // Backspace
    {117, 0x01000007, 0xffff},
    {115, 0x01000010, 0xff50}, // Delete, Home
    {119, 0x01000011, 0xff57},
    {123, 0x01000012, 0xff51}, // End, Left
    {126, 0x01000013, 0xff52},
    {124, 0x01000014, 0xff53}, // Up, Right
    {125, 0x01000015, 0xff54},
    {116, 0x01000016, 0xff55}, // Down, Page Up
    {121, 0x01000017, 0xff56}, // Page Down
    {122, 0x01000030, 0xffbe},
    {120, 0x01000031, 0xffbf},
    {99, 0x01000032, 0xffc0},
    {118, 0x01000033, 0xffc1},
    {96, 0x01000034, 0xffc2},
    {97, 0x01000035, 0xffc3},
    {98, 0x01000036, 0xffc4},
    {100, 0x01000037, 0xffc5},
    {101, 0x01000038, 0xffc6},
    {109, 0x01000039, 0xffc7},
    {103, 0x0100003a, 0xffc8},
    {111, 0x0100003b, 0xffc9},
    // Shifted symbols of a US layout, and Shift+Tab, which Qt reports as a key of its own.
    {18, '!', 0},
    {19, '@', 0},
    {20, '#', 0},
    {21, '$', 0},
    {23, '%', 0},
    {22, '^', 0},
    {26, '&', 0},
    {28, '*', 0},
    {25, '(', 0},
    {29, ')', 0},
    {27, '_', 0},
    {24, '+', 0},
    {33, '{', 0},
    {30, '}', 0},
    {42, '|', 0},
    {41, ':', 0},
    {39, '"', 0},
    {43, '<', 0},
    {47, '>', 0},
    {44, '?', 0},
    {50, '~', 0},
    {48, 0x01000002, 0},
});

// The named keys of the table other than Space and the function keys.
constexpr std::pair<int, std::string_view> keyNames[] = {
    {qt_key::tab, "Tab"},      {qt_key::returnKey, "Enter"}, {qt_key::escape, "Esc"},
    {0x01000003, "Backspace"}, {0x01000007, "Delete"},       {0x01000010, "Home"},
    {0x01000011, "End"},       {0x01000012, "Left"},         {0x01000013, "Up"},
    {0x01000014, "Right"},     {0x01000015, "Down"},         {0x01000016, "Page Up"},
    {0x01000017, "Page Down"},
};

const Key* byKeyCode(uint32_t keyCode) {
    for (const auto& key : keys) {
        if (key.keyCode == keyCode) return &key;
    }
    return nullptr;
}

} // namespace

std::optional<uint32_t> keyCodeForQtKey(int qtKey) {
    for (const auto& key : keys) {
        if (key.qtKey == qtKey) return key.keyCode;
    }
    return std::nullopt;
}

std::optional<int> qtKeyForKeyCode(uint32_t keyCode) {
    if (const auto* key = byKeyCode(keyCode)) return key->qtKey;
    return std::nullopt;
}

std::optional<uint32_t> keysymForKeyCode(uint32_t keyCode) {
    if (const auto* key = byKeyCode(keyCode)) return key->keysym;
    return std::nullopt;
}

std::optional<std::string> keyLabelForKeyCode(uint32_t keyCode) {
    const Key* key = byKeyCode(keyCode);
    if (!key) return std::nullopt;
    if (key->qtKey < 0x7f) return key->qtKey == qt_key::space ? "Space" : std::string(1, char(key->qtKey));
    if (key->qtKey >= 0x01000030 && key->qtKey <= 0x0100003b)
        return "F" + std::to_string(key->qtKey - 0x0100002f);
    for (const auto& [qtKey, name] : keyNames)
        if (qtKey == key->qtKey) return std::string(name);
    return std::nullopt;
}

uint32_t eventFlagsFromQt(uint32_t qtModifiers) {
    uint32_t flags = 0;
    if (qtModifiers & qt_key::controlModifier) flags |= event_flags::command;
    if (qtModifiers & qt_key::altModifier) flags |= event_flags::option;
    if (qtModifiers & qt_key::shiftModifier) flags |= event_flags::shift;
    if (qtModifiers & qt_key::metaModifier) flags |= event_flags::control;
    return flags;
}

uint32_t qtModifiersFromCarbon(uint32_t carbonModifiers) {
    uint32_t modifiers = 0;
    if (carbonModifiers & carbon_modifiers::command) modifiers |= qt_key::controlModifier;
    if (carbonModifiers & carbon_modifiers::option) modifiers |= qt_key::altModifier;
    if (carbonModifiers & carbon_modifiers::shift) modifiers |= qt_key::shiftModifier;
    if (carbonModifiers & carbon_modifiers::control) modifiers |= qt_key::metaModifier;
    return modifiers;
}

} // namespace quaymark
