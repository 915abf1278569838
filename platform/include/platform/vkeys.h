// Virtual-key codes with the values the programs were written against.
// Letters and digits have no names: their codes are the ASCII upper-case
// letter or digit ('A', '7'). The list is written once and gives both the
// constants and their names (for resource scripts and test output).
#pragma once

#include <string_view>

#include "platform/windef.h"

#pragma GCC visibility push(default)

#define MORVELO_VIRTUAL_KEYS(X)                                                                        \
  X(VK_LBUTTON, 0x01) X(VK_RBUTTON, 0x02) X(VK_CANCEL, 0x03) X(VK_MBUTTON, 0x04) X(VK_BACK, 0x08)      \
  X(VK_TAB, 0x09) X(VK_CLEAR, 0x0C) X(VK_RETURN, 0x0D) X(VK_SHIFT, 0x10) X(VK_CONTROL, 0x11)          \
  X(VK_MENU, 0x12) X(VK_PAUSE, 0x13) X(VK_CAPITAL, 0x14) X(VK_ESCAPE, 0x1B) X(VK_SPACE, 0x20)         \
  X(VK_PRIOR, 0x21) X(VK_NEXT, 0x22) X(VK_END, 0x23) X(VK_HOME, 0x24) X(VK_LEFT, 0x25)               \
  X(VK_UP, 0x26) X(VK_RIGHT, 0x27) X(VK_DOWN, 0x28) X(VK_SELECT, 0x29) X(VK_PRINT, 0x2A)             \
  X(VK_EXECUTE, 0x2B) X(VK_SNAPSHOT, 0x2C) X(VK_INSERT, 0x2D) X(VK_DELETE, 0x2E) X(VK_HELP, 0x2F)    \
  X(VK_NUMPAD0, 0x60) X(VK_NUMPAD1, 0x61) X(VK_NUMPAD2, 0x62) X(VK_NUMPAD3, 0x63)                     \
  X(VK_NUMPAD4, 0x64) X(VK_NUMPAD5, 0x65) X(VK_NUMPAD6, 0x66) X(VK_NUMPAD7, 0x67)                     \
  X(VK_NUMPAD8, 0x68) X(VK_NUMPAD9, 0x69) X(VK_MULTIPLY, 0x6A) X(VK_ADD, 0x6B)                        \
  X(VK_SEPARATOR, 0x6C) X(VK_SUBTRACT, 0x6D) X(VK_DECIMAL, 0x6E) X(VK_DIVIDE, 0x6F)                   \
  X(VK_F1, 0x70) X(VK_F2, 0x71) X(VK_F3, 0x72) X(VK_F4, 0x73) X(VK_F5, 0x74) X(VK_F6, 0x75)          \
  X(VK_F7, 0x76) X(VK_F8, 0x77) X(VK_F9, 0x78) X(VK_F10, 0x79) X(VK_F11, 0x7A) X(VK_F12, 0x7B)       \
  X(VK_F13, 0x7C) X(VK_F14, 0x7D) X(VK_F15, 0x7E) X(VK_F16, 0x7F) X(VK_NUMLOCK, 0x90)                \
  X(VK_SCROLL, 0x91) X(VK_OEM_1, 0xBA) X(VK_OEM_PLUS, 0xBB) X(VK_OEM_COMMA, 0xBC)                     \
  X(VK_OEM_MINUS, 0xBD) X(VK_OEM_PERIOD, 0xBE) X(VK_OEM_2, 0xBF) X(VK_OEM_3, 0xC0)                    \
  X(VK_OEM_4, 0xDB) X(VK_OEM_5, 0xDC) X(VK_OEM_6, 0xDD) X(VK_OEM_7, 0xDE) X(VK_OEM_102, 0xE2)

#define MORVELO_VK_CONSTANT(name, value) constexpr UINT name = value;
MORVELO_VIRTUAL_KEYS(MORVELO_VK_CONSTANT)
#undef MORVELO_VK_CONSTANT

namespace platform {

struct VirtualKeyName {
  std::string_view name;
  UINT code;
};

#define MORVELO_VK_ENTRY(name, value) VirtualKeyName{#name, value},
inline constexpr VirtualKeyName kVirtualKeyNames[] = {MORVELO_VIRTUAL_KEYS(MORVELO_VK_ENTRY)};
#undef MORVELO_VK_ENTRY

// "VK_F6" for 0x75, "A" for 'A'; empty for a code with no name.
constexpr std::string_view VirtualKeyNameOf(UINT code) {
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) {
    constexpr std::string_view chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const auto at = code <= '9' ? code - '0' : 10 + code - 'A';
    return chars.substr(at, 1);
  }
  for (const auto& entry : kVirtualKeyNames)
    if (entry.code == code) return entry.name;
  return {};
}

// The code of "VK_F6" (or "A", "7"); 0 for an unknown name. Names compare
// case-insensitively, as resource scripts write them either way.
constexpr UINT VirtualKeyFromName(std::string_view name) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  if (name.size() == 1) {
    const char c = upper(name[0]);
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) return static_cast<UINT>(c);
    return 0;
  }
  for (const auto& entry : kVirtualKeyNames) {
    if (entry.name.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i) same = upper(name[i]) == entry.name[i];
    if (same) return entry.code;
  }
  return 0;
}

}  // namespace platform

#pragma GCC visibility pop
